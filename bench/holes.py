"""The benchmark of pages with holes, run by bench/run.py: 1,000 generated
pages with 5 to 20 holes each, their sources compiled and linked as
coutify_generate's HOLES makes them, against the same pages through FUNCTION
and through xxd -i; a main that calls every page, against a main of
hand-written functions taking std::string_views; and a 5 KB page with 20
holes and a 1.5 MB one with 100 printed into a file, against a hand-written
out << ... << Escape(x) function, ctemplate and mstch (Debian's
libctemplate-dev and libmstch-dev)."""
import os
import random
import re
import shutil
import subprocess
import sys
import time

PAGES = 1000
SECTION = ('<!-- holes: made by bench/run.py, or alone by bench/run.py --only holes -->', '<!-- /holes -->')
TARGETS = {'vs_function': 1.25, 'vs_xxd': 1.0, 'main': 2.0, 'print': 1.5}
CXXFLAGS = ['-std=c++17', '-O2']


def sh(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def seconds(*args, runs=1, **kw):
    """The median wall time of a command that must succeed."""
    times = []
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run(list(args), check=True, stdout=subprocess.DEVNULL, **kw)
        times.append(time.monotonic() - start)
    return sorted(times)[len(times) // 2]


def page_with_holes(rng, gen, size, holes):
    """A page of about SIZE bytes of the generator's lines, with HOLES holes
    in text, quoted attributes and URLs; returns it and its names in order."""
    lines = ['<!DOCTYPE html>', '<html><head><meta charset="utf-8"><title>{{title}}</title></head><body>']
    body = []
    while sum(len(line) + 1 for line in body) < size:
        body.append(gen.line(rng))
    body = [line for line in body if '{{' not in line and '<script' not in line and '<style' not in line]
    for i in range(1, holes):
        name = f'v{i}'
        spot = [f'<p class="note">{{{{{name}}}}}</p>', f'<span title="{{{{{name}}}}}">i</span>',
                f'<a href="/item/{{{{{name}}}}}">more</a>', f'<a href="{{{{{name}}}}}">link</a>'][i % 4]
        body.insert(rng.randint(0, len(body)), spot)
    page = '\n'.join(lines + body) + '\n</body></html>\n'
    # In the order the page first names them, as the function's values are.
    return page.encode(), list(dict.fromkeys(re.findall(r'\{\{(\w+)\}\}', page)))


def make_pages(work, gen):
    """PAGES pages of 1 to 40 KB (most 2 to 8 KB) with 5 to 20 holes each."""
    rng = random.Random(36)
    os.makedirs(work, exist_ok=True)
    pages = []
    for i in range(PAGES):
        size = min(40000, max(1000, int(rng.lognormvariate(8.4, 0.7))))
        data, names = page_with_holes(rng, gen, size, rng.randint(5, 20))
        with open(os.path.join(work, f'page{i}.html'), 'wb') as f:
            f.write(data)
        pages.append(names)
    return pages


def compile_sources(work, cxx, sources, exe, main):
    """Seconds to compile the sources, one compiler run, and link them with main."""
    objects = os.path.join(work, 'objects-' + os.path.basename(exe))
    shutil.rmtree(objects, ignore_errors=True)
    os.makedirs(objects)
    start = time.monotonic()
    sh(cxx, *CXXFLAGS, '-c', *sources, cwd=objects)
    sh(cxx, *CXXFLAGS, '-o', exe, main, *[os.path.join(objects, n) for n in os.listdir(objects)])
    return time.monotonic() - start


def hand_written(names):
    """A hand-written page function's declaration, taking std::string_views."""
    return f'void Page(std::ostream &out, {", ".join("std::string_view " + n for n in names)})'


def site_times(out, coutify_page, gen):
    """The pages' sources and the main, compiled by each compiler."""
    work = os.path.join(out, 'holes-site')
    shutil.rmtree(work, ignore_errors=True)
    pages = make_pages(work, gen)
    holes_sources, function_sources, xxd_sources = [], [], []
    for i in range(PAGES):
        page = os.path.join(work, f'page{i}.html')
        sh(coutify_page, 'holes', f'site::Page{i}', page, page + '.h', page + '.coutify.cpp')
        holes_sources.append(page + '.coutify.cpp')
        sh(coutify_page, 'source', '-b', f'plain::Page{i}', page, page + '.plain.cpp')
        function_sources.append(page + '.plain.cpp')
        with open(page + '.xxd.cpp', 'wb') as f:
            sh('xxd', '-i', '-n', f'page{i}', page, stdout=f)
        xxd_sources.append(page + '.xxd.cpp')
    values = 'std::string_view ' + ', '.join(f'a{j} = argv[{j % 2}]' for j in range(20)) + ';\n'
    mains = {
        'holes': ''.join(f'#include "page{i}.html.h"\n' for i in range(PAGES))
        + '#include <string_view>\nint main(int, char **argv)\n{\n    ' + values
        + ''.join(f'    site::Page{i}({{{", ".join(f"a{j}" for j in range(len(names)))}}});\n'
                  for i, names in enumerate(pages)) + '}\n',
        'hand': '#include <iostream>\n#include <string_view>\n'
        + ''.join(f'namespace p{i} {{ {hand_written(names)}; }}\n' for i, names in enumerate(pages))
        + 'int main(int, char **argv)\n{\n    ' + values
        + ''.join(f'    p{i}::Page(std::cout, {", ".join(f"a{j}" for j in range(len(names)))});\n'
                  for i, names in enumerate(pages)) + '}\n',
        'plain': 'int main() {}\n',
    }
    for name, text in mains.items():
        with open(os.path.join(work, f'main-{name}.cpp'), 'w') as f:
            f.write(text)
    result = {'pages': PAGES, 'holes': sum(len(n) for n in pages), 'bytes': sum(
        os.path.getsize(os.path.join(work, f'page{i}.html')) for i in range(PAGES))}
    for cxx in ['g++', 'clang++']:
        main_plain = os.path.join(work, 'main-plain.cpp')
        r = {'holes': compile_sources(work, cxx, holes_sources, os.path.join(work, 'holes'), main_plain),
             'function': compile_sources(work, cxx, function_sources, os.path.join(work, 'function'), main_plain),
             'xxd': compile_sources(work, cxx, xxd_sources, os.path.join(work, 'xxd'), main_plain)}
        for name in ['holes', 'hand']:
            r['main-' + name] = seconds(cxx, *CXXFLAGS, '-I', work, '-c', f'main-{name}.cpp', '-o', os.devnull,
                                        runs=3, cwd=work)
        result[cxx] = r
        print(f'bench: holes, {PAGES} pages with {cxx}:', r, flush=True)
    return result


PRINT_PROGRAM = r'''// Prints a page with holes into a file N times with each way, and says the
// median of each print in microseconds and its writes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <ctemplate/template.h>
#include <mstch/mstch.hpp>

#include "page.html.h"

// The hand-written way: the page's literals and the values, each escaped into a string.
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
#include "hand.inc"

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
    std::string sTemplate = argv[2];
    std::vector<std::string> values;
    for (int i = 0; i < C_HOLES; i++)
        values.push_back("value " + std::to_string(i) + " <&> \"x\" 'y' /?#");
    std::ifstream in(sTemplate);
    std::stringstream view;
    view << in.rdbuf();
    std::string sView = view.str();
    ctemplate::TemplateDictionary dict("page");
    mstch::map context;
    for (int i = 0; i < C_HOLES; i++) {
        dict.SetValue(ASZ_NAMES[i], values[static_cast<size_t>(i)]);
        context.emplace(ASZ_NAMES[i], values[static_cast<size_t>(i)]);
    }
    ctemplate::Template *ptpl = ctemplate::Template::GetTemplate(sTemplate + ".tpl", ctemplate::DO_NOT_STRIP);
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, long> writes;
    std::map<std::string, std::string> printed;
    for (int iRun = 0; iRun < cRuns; iRun++) {
        for (const char *szWay : {"coutify", "hand", "ctemplate", "mstch"}) {
            std::string sWay = szWay;
            FILE *file = fopen(("out-" + sWay + ".html").c_str(), "wb");
            CountBuf buf(file);
            std::ostream out(&buf);
            auto start = std::chrono::steady_clock::now();
            if (sWay == "coutify") {
                PRINT_COUTIFY
            } else if (sWay == "hand") {
                PrintHand(out, values);
                out.flush();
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
            fclose(file);
            times[sWay].push_back(std::chrono::duration<double, std::micro>(stop - start).count());
            writes[sWay] = buf.m_cWrites;
        }
    }
    for (auto &entry : times) {
        std::sort(entry.second.begin(), entry.second.end());
        std::cout << entry.first << " " << entry.second[entry.second.size() / 2] << " " << writes[entry.first] << "\n";
    }
}
'''


def print_page(work, gen, size, holes):
    """A page of SIZE bytes with HOLES holes, its coutify function, its
    hand-written function, its ctemplate and mstch templates, and the program
    that prints it each way."""
    rng = random.Random(size)
    os.makedirs(work, exist_ok=True)
    data, names = page_with_holes(rng, gen, size, holes)
    with open(os.path.join(work, 'page.html'), 'wb') as f:
        f.write(data)
    text = data.decode()
    # ctemplate's template: each hole with the modifier for its place.
    parts = re.split(r'\{\{(\w+)\}\}', text)

    def context(before):
        attr = before.rfind('="')
        return 'url-start' if before.endswith('href="') else 'url' if attr >= 0 and before[attr - 4:attr] == 'href' \
            and '"' not in before[attr + 2:] else 'text'
    ctpl, hand = [], []
    for k, part in enumerate(parts):
        if k % 2 == 0:
            ctpl.append(part)
            hand.append('    out << ' + cpp_literal(part) + ';\n' if part else '')
            continue
        where = context(''.join(parts[:k]))
        index = names.index(part)
        modifier = {'text': ':h', 'url-start': ':U=html', 'url': ':u'}[where]
        ctpl.append('{{' + part + modifier + '}}')
        escape = 'EscapeUrl' if where == 'url' else 'Escape'
        hand.append(f'    out << {escape}(values[{index}]);\n')
    with open(os.path.join(work, 'page.html.tpl'), 'w') as f:
        f.write(''.join(ctpl))
    with open(os.path.join(work, 'hand.inc'), 'w') as f:
        f.write('static const int C_HOLES = %d;\n' % len(names)
                + 'static const char *const ASZ_NAMES[] = {%s};\n' % ', '.join(f'"{n}"' for n in names)
                + 'static void PrintHand(std::ostream &out, const std::vector<std::string> &values)\n{\n'
                + ''.join(hand) + '}\n')
    return names


def cpp_literal(text):
    out = []
    for b in text.encode():
        c = chr(b)
        out.append('\\n' if c == '\n' else '\\' + c if c in '"\\?' else c if 32 <= b < 127 else '\\%03o' % b)
    return '"' + ''.join(out) + '"'


def print_times(out, coutify_page, gen):
    """Microseconds and writes of a print of each page, each way."""
    result = {}
    for size, holes in [(5000, 20), (1_500_000, 100)]:
        work = os.path.join(out, f'holes-print-{size}')
        shutil.rmtree(work, ignore_errors=True)
        names = print_page(work, gen, size, holes)
        page = os.path.join(work, 'page.html')
        sh(coutify_page, 'holes', 'site::Page', page, page + '.h', page + '.coutify.cpp')
        call = 'site::Page({' + ', '.join(f'values[{i}]' for i in range(len(names))) + '}, out);'
        with open(os.path.join(work, 'print.cpp'), 'w') as f:
            f.write(PRINT_PROGRAM.replace('PRINT_COUTIFY', call))
        flags = subprocess.run(['pkg-config', '--cflags', '--libs', 'libctemplate'], capture_output=True, text=True,
                               check=True).stdout.split()
        exe = os.path.join(work, 'print')
        sh('g++', *CXXFLAGS, '-I', work, '-o', exe, os.path.join(work, 'print.cpp'), page + '.coutify.cpp',
           *flags, '-lmstch', '-pthread')
        runs = 2001 if size < 100000 else 101
        lines = subprocess.run([exe, str(runs), page], capture_output=True, text=True, check=True, cwd=work).stdout
        r = {way: (float(us), int(w)) for way, us, w in (line.split() for line in lines.splitlines())}
        # What each printed: coutify's and the hand-written function's are the same bytes.
        with open(os.path.join(work, 'out-coutify.html'), 'rb') as f:
            ours = f.read()
        with open(os.path.join(work, 'out-hand.html'), 'rb') as f:
            if f.read() != ours:
                sys.exit(f'bench: {work}: coutify and the hand-written function print other bytes')
        r['bytes'] = len(ours)
        result[size, holes] = r
        print(f'bench: holes, printing {size} bytes with {holes} holes:', r, flush=True)
    return result


def times(out, prefix, coutify_page, document):
    """The figures of the section."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gen
    del prefix, document
    return {'site': site_times(out, coutify_page, gen), 'print': print_times(out, coutify_page, gen)}


def section(r):
    """The section of the report, as lines."""
    ok = lambda f: 'met' if f else '**missed**'
    site = r['site']
    lines = ['', '## Pages with holes', '',
             f'{site["pages"]:,} generated pages of 1 to 40 KB ({site["bytes"] / 1e6:.1f} MB), with 5 to 20 holes '
             f'each ({site["holes"]:,} in all) in text, quoted attributes and URLs. Their sources, from '
             '`coutify-page holes`, from `coutify-page source -b` (FUNCTION, the same bytes with no holes) and from '
             '`xxd -i`, each compiled by one compiler run at `-O2` and linked with an empty main; and a main that '
             'calls every page with its values, against a main that calls as many hand-written functions taking '
             '`std::string_view`s, declared alone (median of 3).', '',
             '| compiler | holes | FUNCTION | × | xxd -i | × | main | hand-written main | × |',
             '|---|---:|---:|---:|---:|---:|---:|---:|---:|']
    checks = []
    for cxx in ['g++', 'clang++']:
        s = site[cxx]
        lines.append(f'| {cxx} | {s["holes"]:.1f} s | {s["function"]:.1f} s | {s["holes"] / s["function"]:.2f} | '
                     f'{s["xxd"]:.1f} s | {s["holes"] / s["xxd"]:.2f} | {s["main-holes"]:.2f} s | '
                     f'{s["main-hand"]:.2f} s | {s["main-holes"] / s["main-hand"]:.2f} |')
        checks += [(f'the pages\' sources vs FUNCTION\'s, {cxx}', f'at most {TARGETS["vs_function"]}×',
                    s['holes'] / s['function'], TARGETS['vs_function']),
                   (f'the pages\' sources vs xxd -i\'s, {cxx}', f'at most {TARGETS["vs_xxd"]}×',
                    s['holes'] / s['xxd'], TARGETS['vs_xxd']),
                   (f'the main vs the hand-written main, {cxx}', f'at most {TARGETS["main"]}×',
                    s['main-holes'] / s['main-hand'], TARGETS['main'])]
    lines += ['', 'Printing a page into a file, with g++ `-O2`: the median of many prints each way, and the '
              'writes the stream is given. The hand-written function is `out << "…" << Escape(x) << …`, each '
              'value escaped into a `std::string`; ctemplate (`{{x:h}}`, `{{x:u}}`) and mstch expand into a string '
              'that is written once. Every value has all of `& < > " \'` and `/ ? #`.', '',
              '| page | coutify | writes | hand-written | writes | × coutify | ctemplate | × coutify | mstch | × coutify |',
              '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|']
    for (size, holes), p in r['print'].items():
        c = p['coutify'][0]
        lines.append(f'| {p["bytes"] / 1000:,.0f} KB, {holes} holes | {c:.1f} µs | {p["coutify"][1]} | '
                     f'{p["hand"][0]:.1f} µs | {p["hand"][1]} | {p["hand"][0] / c:.2f} | {p["ctemplate"][0]:.1f} µs | '
                     f'{p["ctemplate"][0] / c:.2f} | {p["mstch"][0]:.1f} µs | {p["mstch"][0] / c:.2f} |')
        checks.append((f'printing {p["bytes"] / 1000:,.0f} KB with {holes} holes vs hand-written',
                       f'at most {TARGETS["print"]}×', c / p['hand'][0], TARGETS['print']))
        checks.append((f'writes printing {p["bytes"] / 1000:,.0f} KB with {holes} holes', 'as without holes: 1',
                       p['coutify'][1], 1))
    lines += ['', '| measure | target | result | |', '|---|---|---|---|']
    for what, target, value, bound in checks:
        shown = f'{value}' if isinstance(value, int) else f'{value:.2f}×'
        lines.append(f'| {what} | {target} | {shown} | {ok(value <= bound)} |')
    return lines
