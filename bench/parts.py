"""The benchmark of pages with parts, run by bench/run.py: a results page of
1,000 rows of 5 holes each, printed by the function coutify-page writes for
it, by a hand-written loop of `out << "…" << Escape(x)`, by ctemplate's
sections and by mstch's, into /dev/null and into a file; a page shaped as a
site's is (a header, a menu, a user's box and a list of messages, each with
optional parts), counted in allocations and writes; and how long the
page's source and a caller of it take to compile against the same page
without parts."""
import os
import shutil
import statistics
import subprocess
import sys
import time

SECTION = ('<!-- parts: made by bench/run.py, or alone by bench/run.py --only parts -->', '<!-- /parts -->')
ROWS = 1000
CXXFLAGS = ['-std=c++17', '-O2']

RESULTS_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{{query}} - search</title></head>
<body>
<form action="/search"><input name="q" value="{{query}}"></form>
<ol class="results">
{{#rows}}<li><a href="{{url}}" title="{{title}}">{{title}}</a>
<p class="snippet">{{snippet}}</p><a class="more" href="/similar?q={{key}}">similar</a> <span class="site">{{site}}</span></li>
{{/rows}}</ol>
<p class="footer">{{count}} results</p>
</body></html>
"""

# The same page as ctemplate's template, with the modifier of each place, and as mstch's.
CTEMPLATE_PAGE = RESULTS_PAGE.replace('{{query}}', '{{query:h}}').replace('href="{{url}}"', 'href="{{url:U=html}}"') \
    .replace('{{title}}', '{{title:h}}').replace('{{snippet}}', '{{snippet:h}}').replace('{{key}}', '{{key:u}}') \
    .replace('{{site}}', '{{site:h}}').replace('{{count}}', '{{count:h}}').replace('{{#rows}}', '{{#rows}}') \
    .replace('{{/rows}}', '{{/rows}}')

PROGRAM = r'''// Prints the results page N times each way into a file or /dev/null, and
// says the median of each print in microseconds, its writes and its allocations.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <ctemplate/template.h>
#include <mstch/mstch.hpp>

#include "results.html.h"
#include "watch.h"

// The hand-written way: each value escaped into a string, streamed with the page's literals.
static std::string Escape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
static std::string EscapeUrl(std::string_view s)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}
struct Row {
    std::string url, title, snippet, key, site;
};
static void PrintHand(std::ostream &out, const std::string &query, const std::vector<Row> &rows, size_t count)
{
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" << Escape(query)
        << " - search</title></head>\n<body>\n<form action=\"/search\"><input name=\"q\" value=\"" << Escape(query)
        << "\"></form>\n<ol class=\"results\">\n";
    for (const Row &row : rows)
        out << "<li><a href=\"" << Escape(row.url) << "\" title=\"" << Escape(row.title) << "\">" << Escape(row.title)
            << "</a>\n<p class=\"snippet\">" << Escape(row.snippet) << "</p><a class=\"more\" href=\"/similar?q="
            << EscapeUrl(row.key) << "\">similar</a> <span class=\"site\">" << Escape(row.site) << "</span></li>\n";
    out << "</ol>\n<p class=\"footer\">" << count << " results</p>\n</body></html>\n";
    out.flush();
}

// A file's buffer that counts the writes it is given.
class CountBuf : public std::streambuf {
public:
    explicit CountBuf(FILE *file) : m_file(file) {}
    long m_cWrites = 0;
protected:
    std::streamsize xsputn(const char *p, std::streamsize cb) override
    {
        m_cWrites++;
        return static_cast<std::streamsize>(fwrite(p, 1, static_cast<size_t>(cb), m_file));
    }
    int_type overflow(int_type ch) override
    {
        m_cWrites++;
        return ch == traits_type::eof() ? 0 : fputc(ch, m_file);
    }
    int sync() override { return fflush(m_file); }
private:
    FILE *m_file;
};

int main(int argc, char **argv)
{
    int cRuns = std::stoi(argv[1]);
    std::string sInto = argv[2], sTemplate = argv[3];
    std::vector<Row> rows;
    for (int i = 0; i < ROWS; i++) {
        std::string n = std::to_string(i);
        rows.push_back({"https://example.org/" + n + "?a=1&b=2", "Result " + n + " <b>&</b> \"quoted\"",
                        "A snippet of result " + n + " with it's <em>words</em> & more words to read",
                        "key " + n + " /?#&", "example.org"});
    }
    std::string query = "cats & <dogs>";
    std::vector<site::PrintResults_rows> values;
    for (const Row &row : rows)
        values.push_back({row.url, row.title, row.snippet, row.key, row.site});
    ctemplate::TemplateDictionary dict("page");
    dict.SetValue("query", query);
    dict.SetIntValue("count", ROWS);
    for (const Row &row : rows) {
        ctemplate::TemplateDictionary *pRow = dict.AddSectionDictionary("rows");
        pRow->SetValue("url", row.url);
        pRow->SetValue("title", row.title);
        pRow->SetValue("snippet", row.snippet);
        pRow->SetValue("key", row.key);
        pRow->SetValue("site", row.site);
    }
    ctemplate::Template *ptpl = ctemplate::Template::GetTemplate(sTemplate + ".tpl", ctemplate::DO_NOT_STRIP);
    std::ifstream in(sTemplate + ".mustache");
    std::stringstream view;
    view << in.rdbuf();
    std::string sView = view.str();
    mstch::array aRows;
    for (const Row &row : rows)
        aRows.push_back(mstch::map{{"url", row.url}, {"title", row.title}, {"snippet", row.snippet}, {"key", row.key},
                                   {"site", row.site}});
    mstch::map context{{"query", query}, {"count", std::to_string(ROWS)}, {"rows", aRows}};
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, long> writes, allocations;
    for (int iRun = 0; iRun < cRuns; iRun++) {
        for (const char *szWay : {"coutify", "hand", "ctemplate", "mstch"}) {
            std::string sWay = szWay;
            FILE *file = fopen(sInto == "file" ? ("out-" + sWay + ".html").c_str() : "/dev/null", "wb");
            CountBuf buf(file);
            std::ostream out(&buf);
            long cBefore = cAllocations;
            auto start = std::chrono::steady_clock::now();
            if (sWay == "coutify") {
                site::PrintResults({query, values, rows.size()}, out);
            } else if (sWay == "hand") {
                PrintHand(out, query, rows, rows.size());
            } else if (sWay == "ctemplate") {
                std::string s;
                ptpl->Expand(&s, &dict);
                out.write(s.data(), static_cast<std::streamsize>(s.size()));
                out.flush();
            } else {
                std::string s = mstch::render(sView, context);
                out.write(s.data(), static_cast<std::streamsize>(s.size()));
                out.flush();
            }
            auto stop = std::chrono::steady_clock::now();
            allocations[sWay] = cAllocations - cBefore;
            fclose(file);
            times[sWay].push_back(std::chrono::duration<double, std::micro>(stop - start).count());
            writes[sWay] = buf.m_cWrites;
        }
    }
    for (auto &entry : times) {
        std::sort(entry.second.begin(), entry.second.end());
        std::cout << entry.first << " " << entry.second[entry.second.size() / 2] << " " << writes[entry.first] << " "
                  << allocations[entry.first] << "\n";
    }
}
'''

# A page shaped as a site's: a header, a menu, the user's box with an optional note, and a list of messages.
SITE_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{{title}}</title>
<link rel="stylesheet" href="/css/{{theme}}.css"></head>
<body>
<header><h1>{{title}}</h1>
<nav><ul>{{#menu}}<li><a href="{{href}}">{{label}}</a></li>{{/menu}}</ul></nav></header>
<aside class="user"><img src="{{avatar}}" alt="{{name}}"><p>{{name}}</p>{{?note}}<p class="note">{{text}}</p>{{/note}}</aside>
<main>{{#messages}}<article><h2><a href="/m/{{id}}">{{subject}}</a></h2><p>from {{sender}}</p>
{{?attachment}}<a class="file" href="{{file}}">{{filename}}</a>{{/attachment}}<div class="body">{{body}}</div></article>
{{/messages}}</main>
<footer>{{footer}}</footer>
</body></html>
"""

SITE_PROGRAM = r'''// Prints the site's page once, and says its allocations and writes.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "site.html.h"
#include "watch.h"

int main()
{
    std::vector<site::PrintSite_menu> menu = {{"/", "Home"}, {"/inbox", "Inbox"}, {"/sent", "Sent & <drafts>"}};
    site::PrintSite_note note = {"You have \"3\" new messages"};
    site::PrintSite_messages_attachment file = {"/files/a b.pdf", "a b.pdf"};
    std::vector<site::PrintSite_messages> messages;
    for (int i = 0; i < 20; i++)
        messages.push_back({i, "Subject <" + std::to_string(i) + ">", "Ann & Bob", i % 3 == 0 ? &file : nullptr,
                            "Body of message " + std::to_string(i) + " with <markup> & \"quotes\""});
    WatchBuf buf;
    std::ostream out(&buf);
    long cBefore = cAllocations;
    site::PrintSite({"Mail & more", "dark", menu, "/img/a.png", "Ann", &note, messages, "(c) 2027"}, out);
    std::cout << cAllocations - cBefore << " " << buf.cWrites << " " << buf.sHeld.size() << "\n";
}
'''

# Go's goTemplateBenchmark "Complex" page, ported: its base, header, navigation, content and footer templates
# as one page, its `range .Nav`, and its `range .Messages` with `if eq .I 1` as a part of two optional parts.
COMPLEX_PAGE = """<!DOCTYPE html>
<html>
<body>

<header>
<title>{{title}}'s Home Page</title>
<div class="header">Page Header</div>
</header>

<nav>
<ul class="navigation">
{{#nav}}\t<li><a href="{{link}}">{{item}}</a></li>
{{/nav}}</ul>
</nav>

<section>
<div class="content">
\t<div class="welcome">
\t\t<h4>Hello {{name}}</h4>
\t\t<div class="raw">{{raw}}</div>
\t\t<div class="enc">{{escaped}}</div>
\t</div>
{{#messages}}{{?one}}\t<p>{{name}} has {{count}} message</p>
{{/one}}{{?many}}\t<p>{{name}} has {{count}} messages</p>
{{/many}}{{/messages}}</div>
</section>

<footer>
<div class="footer">copyright 2016</div>
</footer>

</body>
</html>
"""

# Its data, as the Go benchmark has it: Bob, three links, raw and escaped content, messages 1 to 5.
COMPLEX_PROGRAM = r'''// Prints the Complex page once, and says its allocations, writes and size.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "complex.html.h"
#include "watch.h"

int main()
{
    std::string sName = "Bob";
    std::string sRaw = "<div><p>Raw Content to be displayed</p></div>";
    std::vector<site::PrintComplex_nav> nav = {
        {"http://www.mytest.com/", "Link 1"}, {"http://www.mytest.com/", "Link 2"}, {"http://www.mytest.com/", "Link 3"}};
    std::vector<site::PrintComplex_messages_one> ones;
    std::vector<site::PrintComplex_messages_many> manys;
    for (int i = 1; i <= 5; i++) {
        ones.push_back({sName, i});
        manys.push_back({sName, i});
    }
    std::vector<site::PrintComplex_messages> messages;
    for (int i = 0; i < 5; i++)
        messages.push_back({i == 0 ? &ones[0] : nullptr, i == 0 ? nullptr : &manys[i]});
    WatchBuf buf;
    std::ostream out(&buf);
    long cBefore = cAllocations;
    site::PrintComplex({sName, nav, sName, coutify::Html(sRaw), "<div><div><div>Escaped</div></div></div>", messages}, out);
    long cAllocated = cAllocations - cBefore;
    if (buf.sHeld.find("<p>Bob has 1 message</p>") == std::string::npos
        || buf.sHeld.find("<p>Bob has 5 messages</p>") == std::string::npos
        || buf.sHeld.find("<div class=\"raw\"><div><p>Raw") == std::string::npos
        || buf.sHeld.find("&lt;div&gt;&lt;div&gt;&lt;div&gt;Escaped&lt;/div&gt;") == std::string::npos)
        return 1;
    std::cout << cAllocated << " " << buf.cWrites << " " << buf.sHeld.size() << "\n";
}
'''

WATCH = r'''#include <cstddef>
#include <streambuf>
#include <string>
// Allocations, counted: malloc is wrapped at link time, and new calls it.
static long cAllocations = 0;
extern "C" void *__real_malloc(size_t cb);
extern "C" void *__wrap_malloc(size_t cb)
{
    cAllocations++;
    return __real_malloc(cb);
}
// Keeps what it is given and counts its writes.
class WatchBuf : public std::streambuf {
public:
    std::string sHeld;
    long cWrites = 0;
protected:
    std::streamsize xsputn(const char *p, std::streamsize cb) override
    {
        cWrites++;
        sHeld.append(p, static_cast<size_t>(cb));
        return cb;
    }
};
'''


def sh(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def compile_time(cxx, source, out):
    """The median of three compiles of source to an object, in seconds."""
    took = []
    for _ in range(3):
        start = time.monotonic()
        sh(cxx, *CXXFLAGS, '-I', os.path.dirname(source), '-c', '-o', out, source, stdout=subprocess.DEVNULL)
        took.append(time.monotonic() - start)
    return statistics.median(took)


def times(out, prefix, coutify_page, document):
    """The figures of the section."""
    del prefix, document
    work = os.path.join(out, 'parts')
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    page = os.path.join(work, 'results.html')
    with open(page, 'w') as f:
        f.write(RESULTS_PAGE)
    with open(page + '.tpl', 'w') as f:
        f.write(CTEMPLATE_PAGE)
    with open(page + '.mustache', 'w') as f:
        f.write(RESULTS_PAGE)
    sh(coutify_page, 'holes', 'site::PrintResults', page, page + '.h', page + '.coutify.cpp')
    with open(os.path.join(work, 'watch.h'), 'w') as f:
        f.write(WATCH)
    with open(os.path.join(work, 'print.cpp'), 'w') as f:
        f.write(PROGRAM.replace('ROWS', str(ROWS)))
    flags = subprocess.run(['pkg-config', '--cflags', '--libs', 'libctemplate'], capture_output=True, text=True,
                           check=True).stdout.split()
    exe = os.path.join(work, 'print')
    sh('g++', *CXXFLAGS, '-I', work, '-o', exe, os.path.join(work, 'print.cpp'), page + '.coutify.cpp', *flags,
       '-lmstch', '-pthread', '-Wl,--wrap=malloc')
    result = {}
    for into in ['null', 'file']:
        lines = subprocess.run([exe, '501', into, page], capture_output=True, text=True, check=True, cwd=work).stdout
        result[into] = {way: (float(us), int(w), int(a)) for way, us, w, a in (line.split() for line in lines.splitlines())}
    with open(os.path.join(work, 'out-coutify.html'), 'rb') as f:
        ours = f.read()
    with open(os.path.join(work, 'out-hand.html'), 'rb') as f:
        if f.read() != ours:
            sys.exit('bench: parts: coutify and the hand-written loop print other bytes')
    result['bytes'] = len(ours)
    # The site's page: allocations and writes of one print.
    site = os.path.join(work, 'site.html')
    with open(site, 'w') as f:
        f.write(SITE_PAGE)
    sh(coutify_page, 'holes', 'site::PrintSite', site, site + '.h', site + '.coutify.cpp')
    with open(os.path.join(work, 'site.cpp'), 'w') as f:
        f.write(SITE_PROGRAM)
    sh('g++', *CXXFLAGS, '-I', work, '-o', os.path.join(work, 'site'), os.path.join(work, 'site.cpp'),
       site + '.coutify.cpp', '-Wl,--wrap=malloc')
    allocations, writes, size = subprocess.run([os.path.join(work, 'site')], capture_output=True, text=True,
                                               check=True).stdout.split()
    result['site'] = {'allocations': int(allocations), 'writes': int(writes), 'bytes': int(size)}
    # goTemplateBenchmark's Complex page: the same.
    complex_page = os.path.join(work, 'complex.html')
    with open(complex_page, 'w') as f:
        f.write(COMPLEX_PAGE)
    sh(coutify_page, 'holes', 'site::PrintComplex', complex_page, complex_page + '.h', complex_page + '.coutify.cpp')
    with open(os.path.join(work, 'complex.cpp'), 'w') as f:
        f.write(COMPLEX_PROGRAM)
    sh('g++', *CXXFLAGS, '-I', work, '-o', os.path.join(work, 'complex'), os.path.join(work, 'complex.cpp'),
       complex_page + '.coutify.cpp', '-Wl,--wrap=malloc')
    allocations, writes, size = subprocess.run([os.path.join(work, 'complex')], capture_output=True, text=True,
                                               check=True).stdout.split()
    result['complex'] = {'allocations': int(allocations), 'writes': int(writes), 'bytes': int(size)}
    # Compiles: the page's source and a caller, with and without its parts.
    flat = os.path.join(work, 'flat.html')
    with open(flat, 'w') as f:
        f.write(RESULTS_PAGE.replace('{{#rows}}', '').replace('{{/rows}}', ''))
    sh(coutify_page, 'holes', 'site::PrintFlat', flat, flat + '.h', flat + '.coutify.cpp')
    with open(os.path.join(work, 'call-parts.cpp'), 'w') as f:
        f.write('#include <vector>\n#include "results.html.h"\nvoid Call(const std::vector<site::PrintResults_rows> &rows)\n'
                '{\n    site::PrintResults({"q", rows, 1});\n}\n')
    with open(os.path.join(work, 'call-flat.cpp'), 'w') as f:
        f.write('#include <vector>\n#include "flat.html.h"\nvoid Call()\n'
                '{\n    site::PrintFlat({"q", "u", "t", "s", "k", "e", 1});\n}\n')
    for cxx in ['g++', 'clang++']:
        o = os.path.join(work, 'x.o')
        result['compile', cxx] = {
            'source': compile_time(cxx, page + '.coutify.cpp', o), 'source-flat': compile_time(cxx, flat + '.coutify.cpp', o),
            'caller': compile_time(cxx, os.path.join(work, 'call-parts.cpp'), o),
            'caller-flat': compile_time(cxx, os.path.join(work, 'call-flat.cpp'), o)}
    print('bench: parts:', result, flush=True)
    return result


def section(r):
    """The section of the report, as lines."""
    ok = lambda f: 'met' if f else '**missed**'
    lines = ['', '## Pages with parts', '',
             f'A results page of {ROWS:,} rows of 5 holes each (a URL\'s start, a title twice, a snippet, a value '
             f'later in a URL), {r["bytes"] / 1000:,.0f} KB printed, with g++ `-O2`: the median of 501 prints each way, '
             'the writes the stream is given and the allocations of a print. The hand-written loop is `out << "…" << '
             'Escape(x) << …` over a `std::vector` of rows; ctemplate (`{{#rows}}` sections with `:h`, `:U=html`, `:u`) '
             'and mstch expand into a string that is written once, from dictionaries made before the clock starts.',
             '', '| into | coutify | writes | allocations | hand-written | × coutify | ctemplate | × coutify | mstch | '
             '× coutify |', '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|']
    checks = []
    for into in ['null', 'file']:
        p = r[into]
        c = p['coutify'][0]
        lines.append(f'| {"/dev/null" if into == "null" else "a file"} | {c:.0f} µs | {p["coutify"][1]} | '
                     f'{p["coutify"][2]} | {p["hand"][0]:.0f} µs | {p["hand"][0] / c:.2f} | {p["ctemplate"][0]:.0f} µs | '
                     f'{p["ctemplate"][0] / c:.2f} | {p["mstch"][0]:.0f} µs | {p["mstch"][0] / c:.2f} |')
        checks.append((f'{ROWS:,} rows into {"/dev/null" if into == "null" else "a file"} vs the hand-written loop',
                       'at most 1.0×', f'{c / p["hand"][0]:.2f}×', c <= p['hand'][0]))
    p = r['null']
    for peer in ['ctemplate', 'mstch']:
        checks.append((f'{ROWS:,} rows into /dev/null, {peer} vs coutify', 'at least 3×',
                       f'{p[peer][0] / p["coutify"][0]:.1f}×', p[peer][0] >= 3 * p['coutify'][0]))
    s = r['site']
    lines += ['', f'A page shaped as a site\'s ({s["bytes"] / 1000:.1f} KB: a header, a menu of 3, a user\'s box with '
              'an optional note, 20 messages with an optional attachment each), printed once: '
              f'{s["allocations"]} allocation and {s["writes"]} write. Go\'s goTemplateBenchmark "Complex" page, '
              'ported (its templates as one page, `range .Nav` a part, `range .Messages` with `if eq .I 1` a part '
              'of two optional parts, its data: Bob, 3 links, raw and escaped content, 5 messages; '
              f'{r["complex"]["bytes"]} bytes), printed once: {r["complex"]["allocations"]} allocation and '
              f'{r["complex"]["writes"]} write.', '',
              'Compiles, the median of 3 at `-O2`: the page\'s source, and a caller that includes its header, '
              'against the same page with its rows\' holes as holes of the page and no parts.', '',
              '| compiler | source | without parts | × | caller | without parts | × |', '|---|---:|---:|---:|---:|---:|---:|']
    checks.append(('the site\'s page: allocations, writes', 'at most 1, 1', f'{s["allocations"]}, {s["writes"]}',
                   s['allocations'] <= 1 and s['writes'] <= 1))
    x = r['complex']
    checks.append(('goTemplateBenchmark\'s Complex page: allocations, writes', 'at most 1, 1',
                   f'{x["allocations"]}, {x["writes"]}', x['allocations'] <= 1 and x['writes'] <= 1))
    for cxx in ['g++', 'clang++']:
        c = r['compile', cxx]
        lines.append(f'| {cxx} | {c["source"]:.2f} s | {c["source-flat"]:.2f} s | {c["source"] / c["source-flat"]:.2f} | '
                     f'{c["caller"]:.2f} s | {c["caller-flat"]:.2f} s | {c["caller"] / c["caller-flat"]:.2f} |')
        checks.append((f'the page\'s source vs without parts, {cxx}', 'at most 1.25×',
                       f'{c["source"] / c["source-flat"]:.2f}×', c['source'] <= 1.25 * c['source-flat']))
    lines += ['', '| measure | target | result | |', '|---|---|---|---|']
    lines += [f'| {what} | {target} | {value} | {ok(good)} |' for what, target, value, good in checks]
    return lines
