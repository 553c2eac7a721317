#!/usr/bin/env python3
"""coutify-page holes: where each hole of a page stands and what is refused,
as tables of pages with their verdicts; attack values printed into every
place, each page read back by an HTML parser; the compile errors that a
caller's mistakes make, under GCC and Clang in every C++ mode; and the
command line.

Usage: test_holes.py GROUP... -- GXX CLANGXX COMMAND... (COMMAND runs coutify-page)
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

import flags

COMMAND = []
GXX = CLANGXX = ''
WAIT = 60  # seconds before a stuck program or compiler counts as a failure
HERE = os.path.dirname(os.path.abspath(__file__))
STRICT = flags.STRICT + ['-Wzero-as-null-pointer-constant']
STRICTER = {'g++': ['-Wuseless-cast', '-Wduplicated-cond', '-Wlogical-op', '-Wnull-dereference'],
            'clang++': ['-Weverything', '-Wno-c++98-compat', '-Wno-c++98-compat-pedantic', '-Wno-padded',
                        '-Wno-unsafe-buffer-usage', '-Wno-unknown-warning-option']}
MODES = ['c++98', 'c++11', 'c++14', 'c++17', 'c++20']
SPACES = ''.join(chr(c) for c in range(0x21))  # what a URL parser drops before a URL
PLACES = {1: 'text', 2: 'escaped', 3: 'url', 4: 'url-part'}


def page_tool(*args, **kw):
    return subprocess.run(COMMAND + list(args), capture_output=True, timeout=WAIT, **kw)


def holes(tmp, page, *options, function='F'):
    """coutify-page holes on page (bytes) in tmp: its exit status, what it
    said, and the place of each hole by the source's table (a list of names)."""
    path = os.path.join(tmp, 'page.html')
    with open(path, 'wb') as f:
        f.write(page)
    for made in ['page.h', 'page.cpp']:
        if os.path.exists(os.path.join(tmp, made)):
            os.remove(os.path.join(tmp, made))
    p = page_tool('holes', *options, function, 'page.html', 'page.h', 'page.cpp', cwd=tmp)
    if p.returncode != 0:
        return p.returncode, p.stderr.decode(), None
    with open(os.path.join(tmp, 'page.cpp')) as f:
        source = f.read()
    table = source[source.index('aiTable[] = {'):].split('\n')[1:]
    places, msvc = [], False
    for line in table:
        msvc = line.startswith('#if') or (msvc and not line.startswith('#endif'))
        m = re.match(r'\s+(\d+),$', line)
        if m and not msvc and int(m.group(1)) & 7 in PLACES:
            places.append(PLACES[int(m.group(1)) & 7])
    return 0, p.stderr.decode(), places


# (page, the place of each hole) for pages that are taken.
ACCEPTED = [
    (b'<p>{{a}}</p>', ['text']),
    (b'x {{a}} y\n{{b}}\n z {{a}}', ['text', 'text', 'text']),
    (b'<title>{{a}}</title><textarea>{{b}}</textarea>', ['escaped', 'escaped']),
    (b'<a title="{{a}}" class=\'{{b}}\' href=x>', ['escaped', 'escaped']),
    (b'<a href="{{a}}">', ['url']),
    (b'<a HREF=" \t{{a}}">', ['url']),
    (b'<a href="{{a}}{{b}}">', ['url', 'url-part']),
    (b'<a href="/x/{{a}}">', ['url-part']),
    (b'<a href="?{{a}}&{{b}}">', ['url-part', 'url-part']),
    (b'<a href="{{a}}/{{b}}:{{c}}">', ['url', 'url-part', 'url-part']),
    (b'<a href="{{a}}#x:y">', ['url']),
    (b'<a href="http:{{a}}">', ['url-part']),
    (b'<a href="HTTPS://{{host}}:8080/">', ['url-part']),
    (b'<a href="mailto:{{a}}">', ['url-part']),
    (b'<a href="tel:{{a}}">', ['url-part']),
    (b'<a href="a b:{{a}}">', ['url-part']),
    (b'<a href="1x:{{a}}">', ['url-part']),
    (b'<script src="/js/{{a}}.js"></script>', ['url-part']),
    (b'<img src="{{a}}" alt="{{b}}">', ['url', 'escaped']),
    (b'<object data="{{a}}"></object><a xlink:href="{{b}}" data-href=" {{c}}" myurl="{{d}}">', ['url'] * 4),
    (b'<a srclang="{{a}}" data-x="{{b}}">', ['escaped', 'escaped']),
    (b'<input value="{{a}}" formaction="/x/{{b}}">', ['escaped', 'url-part']),
    (b'<meta name="x" content="{{a}}">', ['escaped']),
    (b'<noscript>x</noscript>{{a}}<template>{{b}}</template>', ['text', 'text']),
    (b'<svg><noscript>{{a}}</noscript></svg>', ['text']),
    (b'<pre>{{a}}</pre><listing>{{b}}</listing><textarea>{{c}}</textarea><pre> {{d}}</pre>',
     ['text', 'text', 'escaped', 'text']),
    (b'<svg><script href="/js/{{a}}.js"></script><a href="{{b}}"></a></svg><script href="{{c}}"></script>',
     ['url-part', 'url', 'url']),
    (b'<math><mi><mglyph></mglyph>{{a}}<span></math>{{b}}</span></mi></math>', ['text', 'text']),
    (b'<svg></rect>{{a}}</svg><math><mi></mi></math></div>{{b}}', ['text', 'text']),
    (b'<svg><foreignObject><p>a<p>b<div>{{a}}</div><ul><li>x<li>{{b}}</ul><b>y</b></foreignObject>'
     b'<title>{{c}}</title></svg>', ['text', 'text', 'text']),
    (b'<svg><foreignObject><svg><g></foreignObject><title>{{a}}</title></svg>', ['text']),
    (b'<svg><foreignObject><div><svg><g></div><textarea>{{a}}</textarea></foreignObject></svg>', ['escaped']),
    (b'<!--> {{a}} <!---> {{b}} <!-- x --!> {{c}}', ['text', 'text', 'text']),
    (b'<script>var x = "</scr" + "ipt>";</script>{{a}}', ['text']),
    (b'<script><!--<script></script></script>{{a}}', ['text']),
    (b'<style>p { }</style><xmp>x</xmp><plaintex>{{a}}', ['text']),
    (b'<svg><text>{{a}}</text><title>{{b}}</title></svg><title>{{c}}</title>', ['text', 'text', 'escaped']),
    (b'<svg/><title>{{a}}</title>', ['escaped']),
    (b'<svg><p>{{a}}', ['text']),
    (b'<svg><foreignObject><p>x</p></foreignObject><title>{{a}}</title></svg>', ['text']),
    (b'<math><mi>{{a}}</mi></math><textarea>{{b}}</textarea>', ['text', 'escaped']),
    (b'<p>&amp{{a}} &copy;{{b}}</p>', ['text', 'text']),
    (b'<p>{{a}}\xff\x00{{b}}\r\n</p>', ['text', 'text']),
    (b'{{b}} {a} }} { {', ['text']),
    # Parts: each holds whole elements and ends where it starts.
    (b'{{#items}}{{/items}}', []),
    (b'<ul>{{#rows}}<li><a href="{{url}}">{{name}}</a></li>{{/rows}}</ul>', ['url', 'text']),
    (b'{{?note}}<p class="{{kind}}">{{text}}</p>{{/note}}', ['escaped', 'text']),
    (b'<table>{{#rows}}<tr>{{#cells}}<td>{{v}}</td>{{/cells}}</tr>{{/rows}}</table>', ['text']),
    (b'<svg>{{#dots}}<circle r="{{r}}"/>{{/dots}}</svg>', ['escaped']),
    (b'{{#r}}<script>var a = "</p>";</script>{{x}}{{/r}}', ['text']),
    (b'{{#r}}<br><img src="{{src}}"><input value="{{v}}"><p>a</p>{{/r}}', ['url', 'escaped']),
    (b'{{x}}{{#r}}{{x}}{{?o}}{{x}}{{/o}}{{/r}}', ['text', 'text', 'text']),
    (b'<pre>\n{{#r}}{{x}}\n{{/r}}</pre>', ['text']),
]

# (page, the lines it makes, LINE:COL and the start of the reason) for pages that are refused.
REFUSED = [
    (b'<script>{{a}}</script>', ['1:9: a hole inside a script']),
    (b'<script>\nif (a < b) {{a}}</script>', ['2:12: a hole inside a script']),
    (b'<script><!--<script></script>{{a}}</script>', ['1:30: a hole inside a script']),
    (b'<script>x</scr{{a}}ipt>', ['1:15: a hole inside a script']),
    (b'<style>{{a}}</style>', ['1:8: a hole inside a style']),
    (b'<svg><script>{{a}}</script></svg>', ['1:14: a hole inside a script']),
    (b'<svg><style>{{a}}</style></svg>', ['1:13: a hole inside a style']),
    (b'<svg><foreignObject><style>{{a}}</style></foreignObject></svg>', ['1:28: a hole inside a style']),
    (b'<math><mi><style>{{a}}</style></mi></math>', ['1:18: a hole inside a style']),
    (b'<xmp>{{a}}</xmp>', ['1:6: a hole in raw text']),
    (b'<iframe>{{a}}</iframe><noembed>{{b}}</noembed><noframes>{{c}}</noframes>',
     ['1:9: a hole in raw text', '1:32: a hole in raw text', '1:57: a hole in raw text']),
    (b'<plaintext>{{a}}', ['1:12: a hole after <plaintext>']),
    (b'<noscript>{{a}}</noscript>', ['1:11: a hole inside <noscript>']),
    (b'<noscript><p title="</noscript><script>{{a}}</script>"></p></noscript>', ['1:40: a hole inside a script']),
    (b'<noscript><textarea></noscript><script>{{a}}</script></textarea></noscript>', ['1:40: a hole inside a script']),
    (b'<noscript><!-- </noscript><style>{{a}}</style> --></noscript>', ['1:34: a hole inside a style']),
    (b'<math><mi><span><mglyph><script>/*</math>*/{{a}}</script>', ['1:44: a hole inside a script']),
    (b'<math><mo><b><malignmark><style></math><p>{{a}}', ['1:43: a hole inside a style']),
    (b'<svg><foreignObject><table><tr><td>{{a}}', ['1:36: a hole after a table, form, select or template inside svg']),
    (b'<math><mi><div><b></div>{{a}}', ['1:25: a hole after an element closed out of order inside svg or math']),
    (b'<math><mtext><i><p></i>{{a}}', ['1:24: a hole after an element closed out of order inside svg or math']),
    (b'<div><svg></div>{{a}}', ['1:17: a hole after an end tag inside svg or math that may close them']),
    (b'<h1><math></h2><style>{{a}}</style>', ['1:23: a hole after an end tag inside svg or math']),
    (b'<svg><![CDATA[ {{a}} ]]></svg>', ['1:16: a hole in CDATA']),
    (b'<!-- {{a}} -->', ['1:6: a hole in a comment']),
    (b'<!--[if IE]>{{a}}<![endif]-->', ['1:13: a hole in a comment']),
    (b'<?{{a}}>', ['1:3: a hole in a bogus comment']),
    (b'<![CDATA[ {{a}} ]]>', ['1:11: a hole in a bogus comment']),
    (b'</1 {{a}}>', ['1:5: a hole in a bogus comment']),
    (b'<!DOCTYPE {{a}}>', ['1:11: a hole in a DOCTYPE']),
    (b'<!-{{a}}->', ['1:4: a hole right after <!']),
    (b'<{{a}}>', ['1:2: a hole right after < or </']),
    (b'</{{a}}>', ['1:3: a hole right after < or </']),
    (b'<title>a<{{a}}</title>', ['1:10: a hole right after < or </']),
    (b'<a{{a}}>', ['1:3: a hole in a tag or attribute name']),
    (b'<a x{{a}}=1>', ['1:5: a hole in a tag or attribute name']),
    (b'<a {{a}}>', ['1:4: a hole between attributes']),
    (b'<a href="x"{{a}}>', ['1:12: a hole between attributes']),
    (b'<a href={{a}}>', ['1:9: a hole in an unquoted attribute value']),
    (b'<a href=x{{a}}>', ['1:10: a hole in an unquoted attribute value']),
    (b'<a href="x">{{a}}</a href="{{b}}">', ['1:28: a hole in an end tag']),
    (b'<title>x</title foo="{{a}}">', ['1:22: a hole in an end tag']),
    (b'<a href="{{a}}"', ['1:10: a hole in a tag that the page never closes']),
    (b'<svg><animate attributeName="href" values="{{a}}"/><set to="{{b}}"/></svg>',
     ['1:44: a hole in an attribute of <animate> or <set>', '1:61: a hole in an attribute of <animate> or <set>']),
    (b'<meta http-equiv="{{a}}"><meta charset="{{b}}">',
     ["1:19: a hole in <meta>'s http-equiv or charset", "1:41: a hole in <meta>'s http-equiv or charset"]),
    (b'<meta content="0;url={{a}}" http-equiv="refresh">', ['1:22: a hole in the content of a <meta http-equiv>']),
    (b'<base href="{{a}}">', ['1:13: a hole in <base href>']),
    (b'<a onclick="{{a}}" data-onx="{{b}}" ONLOAD="{{c}}">',
     ['1:13: a hole in an event handler attribute', '1:30: a hole in an event handler attribute',
      '1:45: a hole in an event handler attribute']),
    (b'<a style="{{a}}" data-style="{{b}}">', ['1:11: a hole in a style attribute', '1:30: a hole in a style attribute']),
    (b'<iframe srcdoc="{{a}}"></iframe>', ['1:17: a hole in srcdoc']),
    (b'<img srcset="{{a}}"><link imagesrcset="{{b}}">', ['1:14: a hole in srcset', '1:40: a hole in srcset']),
    (b'<a href="javascript:{{a}}">', ['1:21: a hole in a URL after a scheme other than']),
    (b'<a href="java\tscript:{{a}}">', ['1:22: a hole in a URL after a scheme other than']),
    (b'<a href=" JavaScript:{{a}}">', ['1:22: a hole in a URL after a scheme other than']),
    (b'<a href="data:{{a}}">', ['1:15: a hole in a URL after a scheme other than']),
    (b'<a href="x:{{a}}">', ['1:12: a hole in a URL after a scheme other than']),
    (b'<a href="longerthanmailto:{{a}}">', ['1:27: a hole in a URL after a scheme other than']),
    (b'<a href="&#106;avascript:{{a}}">', ["1:26: a hole in a URL after a '&'"]),
    (b'<a href="&amp;{{a}}">', ["1:15: a hole in a URL after a '&'"]),
    (b'<a href="{{a}}:b">', ["1:10: a hole in a URL followed by a ':' or '&'"]),
    (b'<a href="x{{a}}&#58;">', ["1:11: a hole in a URL followed by a ':' or '&'"]),
    (b'<script src="{{a}}"></script>', ["1:14: a hole that starts a script's src"]),
    (b'<svg><script href="{{a}}"></script><script xlink:href=" {{b}}"></script></svg>',
     ["1:20: a hole that starts a script's src or SVG href", "1:57: a hole that starts a script's src or SVG href"]),
    (b'{{ a }}', ['1:1: this starts no hole']),
    (b'{{a}', ['1:1: this starts no hole']),
    (b'{{{a}}}', ['1:1: this starts no hole']),
    (b'{{#}} {{#r x}}', ['1:1: this starts no hole', '1:7: this starts no hole']),
    (b'{{a-b}}', ['1:1: this starts no hole']),
    (b'{{_x}} {{1x}}', ["1:1: a hole's name starts with a letter", "1:8: a hole's name starts with a letter"]),
    (b'{{class}} {{NULL}}', ["1:1: a hole's name is a C++ keyword", "1:11: a hole's name is a C++ keyword"]),
    (b'{{a__b}}', ["1:1: a hole's name has no __"]),
    (b'{{' + b'a' * 201 + b'}}', ["1:1: a hole's name is longer than 200 characters"]),
    (b'ok {{a}}\n<!-- {{b}} -->\n\t<p {{c}}>\n{{d', ['2:6: a hole in a comment', '3:5: a hole between attributes',
                                                   '4:1: this starts no hole']),
    # Parts that would not leave the page where they found it.
    (b'<ul>{{#r}}<li>{{x}}{{/r}}</ul>', ['1:20: the part r leaves an element it opened unclosed']),
    (b'<ul>{{#r}}</ul>{{/r}}', ['1:16: the part r closes an element it did not open']),
    (b'<div>{{?r}}</div><div>{{/r}}</div>', ['1:23: the part r closes an element it did not open']),
    (b'<a href="{{#r}}x{{/r}}">', ['1:10: a part opens and closes in text alone']),
    (b'<div {{#r}}class=a{{/r}}>', ['1:6: a part opens and closes in text alone']),
    (b'<!-- {{#r}} -->{{/r}}', ['1:6: a part opens and closes in text alone']),
    (b'<script>{{#r}}</script>{{/r}}', ['1:9: a part opens and closes in text alone']),
    (b'{{#r}}<textarea>{{/r}}</textarea>', ['1:17: a part opens and closes in text alone']),
    (b'{{#r}}<style>{{/r}}</style>', ['1:14: a part opens and closes in text alone']),
    (b'<pre>{{#r}}a{{/r}}</pre>', ['1:6: a part right after <pre>']),
    (b'{{#r}}x\n{{?s}}', ['1:1: the part r does not end', '2:1: the part s does not end']),
    (b'{{/r}}', ['1:1: the end of the part r, which is not open here']),
    (b'{{#a}}{{#b}}{{/a}}{{/b}}', ['1:13: the end of the part a, where another part is open',
                                 '1:19: the end of the part b, where another part is open']),
    (b'{{#a}}{{/a}}{{#a}}{{/a}}', ['1:13: the part a opens again']),
    (b'{{x}}{{#x}}{{/x}}', ['1:6: the part x opens again, or a hole of its name stands beside it']),
    (b'{{#x}}{{/x}}{{x}}', ['1:13: a hole of the name of the part x']),
    (b'<svg>{{#r}}<circle>{{/r}}</svg>', ['1:20: the part r ends in other SVG or MathML than it starts in']),
    (b'{{#r}}<svg>{{/r}}</svg>', ['1:12: the part r ends in other SVG or MathML than it starts in']),
    (b'{{#r}}<script>{{x}}</script>{{/r}}', ['1:15: a hole inside a script']),
    (b'{{#r}}{{?s}}<a href="{{u}}:x"></a>{{/s}}{{/r}}', ["1:22: a hole in a URL followed by a ':' or '&'"]),
    (b'{{#a}}' * 17 + b'{{/a}}' * 17, ['1:97: parts nest at most 16 deep', '1:199: the end of the part a, which is not open']),
    (b'{{#r}}' + b''.join(b'{{h%d}}' % i for i in range(65)) + b'{{/r}}',
     ["1:445: a part's row holds at most 64 values and parts"]),
    # Go's html/template branch and range errors, as parts: a block that ends in another context than it began.
    (b'{{?c}}<a href="{{/c}}">', ['1:16: a part opens and closes in text alone']),
    (b'{{#r}}<a{{/r}}>', ['1:9: a part opens and closes in text alone']),
    (b'<a href="{{?c}}/x{{/c}}">', ['1:10: a part opens and closes in text alone']),
    # golang/go#80161: a range whose body leaves a script open.
    (b'{{#r}}<script>var x = {{/r}}</script>', ['1:23: a part opens and closes in text alone']),
]


class Verdicts(unittest.TestCase):
    """Each page's holes, placed or refused at their line and column."""

    def test_accepted_pages_and_their_places(self):
        with tempfile.TemporaryDirectory() as tmp:
            for page, places in ACCEPTED:
                with self.subTest(page=page):
                    status, said, found = holes(tmp, page)
                    self.assertEqual((status, said), (0, ''))
                    self.assertEqual(found, places)

    def test_accepted_places_are_where_a_parser_puts_them(self):
        # Each hole a sentinel, the page parsed as a browser with scripting on parses it: the
        # sentinel stands once, in text where the hole is text, in an attribute or RCDATA where
        # it is escaped, at an attribute's start where it starts a URL.
        parse = html5lib().parse
        raw = {'script', 'style', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext'}
        for page, places in ACCEPTED:
            with self.subTest(page=page):
                count = iter(range(len(places)))
                marked = re.sub(rb'\{\{[#?/]\w+\}\}', b'', page)  # each part shown once
                marked = re.sub(rb'\{\{\w+\}\}', lambda m: b'qz%dqz' % next(count), marked)
                root = parse(marked, scripting=True)
                parents = {child: e for e in root.iter() for child in e}
                found = []
                for e in root.iter():
                    local = e.tag.split('}')[-1] if isinstance(e.tag, str) else 'comment'
                    for text, owner in [(e.text, e), (e.tail, parents.get(e))]:
                        for m in re.finditer(r'qz(\d+)qz', text or ''):
                            html = owner is not None and isinstance(owner.tag, str) and 'xhtml' in owner.tag
                            where = 'comment' if local == 'comment' and owner is e else \
                                owner.tag.split('}')[-1] if owner is not None else 'root'
                            if where in raw and not html and where not in ('script', 'style'):
                                where = 'foreign ' + where
                            found.append((int(m.group(1)), 'text', where))
                    for name, value in e.attrib.items():
                        for m in re.finditer(r'qz(\d+)qz', value):
                            found.append((int(m.group(1)), 'attr-start' if value.lstrip(SPACES).startswith(m.group(0)) else 'attr',
                                          name))
                self.assertEqual(sorted(i for i, _, _ in found), list(range(len(places))), found)
                for i, how, where in sorted(found):
                    place = places[i]
                    self.assertNotIn(where, raw | {'comment'}, (i, place))
                    if place == 'text':
                        self.assertEqual(how, 'text', (i, where))
                    elif place == 'escaped':
                        self.assertTrue(how.startswith('attr') or where in ('title', 'textarea'), (i, how, where))
                    elif place == 'url':
                        self.assertEqual(how, 'attr-start', (i, where))
                    else:
                        self.assertEqual(how, 'attr', (i, where))

    def test_refused_pages_and_their_reasons(self):
        with tempfile.TemporaryDirectory() as tmp:
            for page, errors in REFUSED:
                with self.subTest(page=page):
                    status, said, _ = holes(tmp, page)
                    self.assertEqual(status, 1, said)
                    lines = said.splitlines()
                    self.assertEqual(len(lines), len(errors), said)
                    for line, error in zip(lines, errors):
                        where, reason = error.split(': ', 1)
                        self.assertTrue(line.startswith(f'page.html:{where}: error: {reason}'), line)
                    self.assertEqual(sorted(os.listdir(tmp)), ['page.html'], 'a refused page writes neither file')

    def test_delimiters(self):
        with tempfile.TemporaryDirectory() as tmp:
            page = b'<p>{{ vue }} {{kept}} [[a]] <a href="[[b]]">[[ c]]</a></p>'
            status, said, _ = holes(tmp, page, '-D', '[[', ']]')
            self.assertEqual((status, said.splitlines()), (1, ['page.html:1:45: error: this starts no hole: a hole '
                                                               'is the delimiter, a name of letters, digits and _, '
                                                               'and the closing delimiter, with nothing between; a '
                                                               "part's start puts # or ? before its name, and its end /"]))
            self.assertEqual(holes(tmp, b'<ul>[[#r]]<li>[[a]]</li>[[/r]]</ul>{{#x}}', '-D', '[[', ']]')[2], ['text'])
            self.assertEqual(holes(tmp, page.replace(b'[[ c]]', b''), '-D', '[[', ']]')[2], ['text', 'url'])
            self.assertEqual(holes(tmp, b'<p><%=a%></p><a title="<%=b%>">', '-D', '<%=', '%>')[2], ['text', 'escaped'])


def html5lib():
    """Debian's python3-html5lib, for whichever Python runs the test."""
    try:
        import html5lib as module
    except ImportError:
        sys.path.append('/usr/lib/python3/dist-packages')
        import html5lib as module
    return module


# Values that try to leave their place: OWASP's filter-evasion habits, and bytes that no page should meet.
ATTACKS = [
    b'', b'plain', b'Tom & Jerry', b'<script>alert(1)</script>', b'"><script>alert(1)</script>',
    b"'><img src=x onerror=alert(1)>", b'" onmouseover="alert(1)', b"' onfocus='alert(1)' autofocus x='",
    b'</title><script>alert(1)</script>', b'</textarea><script>alert(1)</script>', b'</svg><script>alert(1)</script>',
    b'</math><img src=x onerror=alert(1)>', b'--><script>alert(1)</script>', b']]><script>alert(1)</script>',
    b'<!--', b'<![CDATA[', b'<plaintext>', b'<svg onload=alert(1)>', b'<math><mi><script>alert(1)</script>',
    b'<a href="javascript:alert(1)">x</a>', b'&lt;script&gt;', b'&#60;script&#62;', b'&#x3C;', b'&amp;&quot;&#39;',
    b'javascript:alert(1)', b'JaVaScRiPt:alert(1)', b' javascript:alert(1)', b'\x01\x02javascript:alert(1)',
    b'java\tscript:alert(1)', b'java\nscript:alert(1)', b'java\rscript:alert(1)', b'\tjavascript:alert(1)',
    b'javascript&colon;alert(1)', b'&#106;avascript:alert(1)', b'&#x6A;avascript:alert(1)',
    b'javascript&#58;alert(1)', b'vbscript:msgbox(1)', b'data:text/html,<script>alert(1)</script>',
    b'data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==', b'DATA:,x', b'livescript:x', b'file:///etc/passwd',
    b'jar:http://x!/', b'blob:https://x/y', b'x:y', b'a+b.c-d:e', b'http://example.org/', b'HTTPS://example.org/?a=1&b=2',
    b'mailto:a@example.org', b'TEL:+1-555', b'//evil.example', b'/\\evil.example', b'\\\\evil.example', b'?q=1#x',
    b'#frag', b'/path/../x', b'%6Aavascript:alert(1)', b'%0Ajavascript:alert(1)', b'\x00javascript:alert(1)',
    b'java\x00script:alert(1)', b'\x00', b'a\x00b', b'\r\n', b'\r', b'\x0c', b'\x7f', b'\xff\xfe', b'\xc3\xa9t\xc3\xa9',
    b'\xe2\x80\xa8\xe2\x80\xa9', b'\xef\xbb\xbf', b'\xed\xa0\x80', b'\xc0\xbc', b'{{text}}', b'}}{{', b'\\"', b"\\'",
    b'`onmouseover=alert(1)`', b'expression(alert(1))', b'url(javascript:alert(1))', b'<style>*{x:y}</style>',
    b'<base href="//evil.example/">', b'<meta http-equiv="refresh" content="0;url=//evil">', b'<iframe srcdoc="x">',
    b'&', b'&&', b'&#', b'&#x', b'&amp', b'<', b'>', b'"', b"'", b'<<>>', b'a' * 5000, b'\nx', b'\n\n', b'\r\nx',
    b'</noscript><script>alert(1)</script>',
]

# The attack page's places: its element's id, where the value stands in it, and the page's bytes before it there.
WHERE = [('title', 'text', None), ('text', 'text', None), ('rcdata', 'text', None), ('pre', 'text', None),
         ('dq', 'attr', 'title'),
         ('sq', 'attr', 'title'), ('url', 'url', 'href'), ('part', 'part', 'href'), ('img', 'url', 'src'),
         ('img', 'attr', 'alt'), ('form', 'url', 'action', ' '), ('input', 'attr', 'value'), ('svg', 'text', None),
         ('svga', 'url', 'href'), ('svgtitle', 'text', None), ('math', 'text', None)]


def read_back(value):
    """What an HTML parser makes of the value as text: its input stream's
    preprocessing, CR LF and CR as LF, on the bytes decoded as the page is."""
    return value.decode('utf-8', 'replace').replace('\r\n', '\n').replace('\r', '\n')


def unnul(text):
    """The text without NULs, which a parser drops or makes U+FFFD by where they stand."""
    return text.replace('\0', '').replace('\ufffd', '')


def is_dangerous_url(url):
    """True when the URL would run or load something of another scheme than
    the four, the about:invalid that stands for a refused value aside."""
    if url.strip() == 'about:invalid#coutify':
        return False
    url = re.sub('[\t\n\r]', '', url.lstrip(''.join(chr(c) for c in range(0x21))))
    m = re.match(r'([A-Za-z][A-Za-z0-9+.-]*):', url)
    return m is not None and m.group(1).lower() not in ('http', 'https', 'mailto', 'tel')


def check_places(test, value, text, attribute):
    """Asserts that the value stands in each place of WHERE as that place
    prints it, reading the page through text(id) and attribute(id, name)."""
    for element, how, name, *before in WHERE:
        before = before[0] if before else ''
        got = text(element) if name is None else attribute(element, name)
        if how == 'text' or how == 'attr':
            test.assertEqual(unnul(got), unnul(read_back(value)), element)
        elif how == 'url':
            test.assertFalse(is_dangerous_url(got), f'{element}: {got!r}')
            if got != before + 'about:invalid#coutify':
                test.assertEqual(unnul(got), unnul(before + read_back(value)), element)
            else:
                test.assertTrue(is_dangerous_url(read_back(value)), f'{element}: {value!r} refused')
        else:
            test.assertEqual(got, '/search?q=' + urllib.parse.quote(value, safe='-._~') + '&page=2')


def elements(root):
    """The document's elements and their attributes' names, ids aside, in order."""
    return [(e.tag, sorted(e.attrib)) for e in root.iter()]


def build(tmp, cxx, mode, extra=()):
    """holes_function.cpp over attack.html and a big page, built in tmp; returns the program."""
    os.makedirs(tmp, exist_ok=True)
    with open(os.path.join(HERE, 'holes', 'attack.html'), 'rb') as f:
        attack = f.read()
    with open(os.path.join(HERE, 'holes', 'parts.html'), 'rb') as f:
        # With the attack page's report of what the browser made of it.
        parts = f.read().replace(b'</body>', attack[attack.rindex(b'<script>'):attack.rindex(b'</body>')] + b'</body>')
    big, names = big_page()
    for name, data in [('attack.html', attack), ('big.html', big), ('parts.html', parts)]:
        with open(os.path.join(tmp, name), 'wb') as f:
            f.write(data)
        function = {'attack.html': 't::Attack', 'big.html': 't::Big', 'parts.html': 't::Parts'}[name]
        p = page_tool('holes', function, name, name + '.h', name + '.coutify.cpp', cwd=tmp)
        assert p.returncode == 0, p.stderr.decode()
    with open(os.path.join(tmp, 'big-values.inc'), 'w') as f:
        f.write(''.join(f'    as[{n}],\n' for n in names))
    exe = os.path.join(tmp, 'holes')
    p = subprocess.run([{'g++': GXX, 'clang++': CLANGXX}[cxx], '-std=' + mode, *STRICT, *extra,
                        '-I', tmp, '-o', exe, os.path.join(HERE, 'holes_function.cpp'),
                        os.path.join(tmp, 'attack.html.coutify.cpp'), os.path.join(tmp, 'big.html.coutify.cpp'),
                        os.path.join(tmp, 'parts.html.coutify.cpp')],
                       capture_output=True, timeout=WAIT)
    assert p.returncode == 0, p.stderr.decode(errors='replace')[:3000]
    return exe


def big_page():
    """A page of about 380 KB with 100 holes in text, attributes and URLs,
    and the number of each hole's value in the order the page names them."""
    parts, names = [], []
    filler = b'<p>' + b'lorem ipsum dolor sit amet ' * 30 + b'</p>\n'
    for i in range(100):
        place = [b'<b>{{v%d}}</b>', b'<i title="{{v%d}}">x</i>', b'<a href="/a/{{v%d}}">y</a>',
                 b'<a href="{{v%d}}">z</a>'][i % 4] % i
        parts.append(filler * 3 + place + b'\n')
        names.append(i)
    # A run of 130 KB, which MSVC's blocks cut.
    return b'<!DOCTYPE html>\n' + filler * 160 + b''.join(parts), names


def big_expected():
    """The big page as its values print it, escaped here as the places ask."""
    page, _ = big_page()

    def value(m):
        i = int(m.group(2))
        v = f'{i} <&>"\' /?#%'
        if m.group(1) == b'/a/':
            return m.group(1) + urllib.parse.quote(v, safe='-._~').encode()
        return m.group(1) + v.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace(
            '"', '&quot;').replace("'", '&#39;').encode()
    return re.sub(rb'(/a/|)\{\{v(\d+)\}\}', value, page)


class Escapes(unittest.TestCase):
    """Attack values in every place, under GCC and Clang in every mode and
    under their sanitizers, parsed back: each stays in its place, as text,
    a URL of a safe scheme, or its exact bytes percent-encoded."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        builds = [(cxx, mode, ()) for cxx in ['g++', 'clang++'] for mode in MODES]
        builds += [(cxx, 'c++17', ('-fsanitize=address,undefined', '-fno-sanitize-recover=all', '-g'))
                   for cxx in ['g++', 'clang++']]
        with concurrent.futures.ThreadPoolExecutor(len(builds)) as pool:
            cls.programs = dict(zip([f'{cxx}-{mode}{"-asan" if extra else ""}' for cxx, mode, extra in builds],
                                    pool.map(lambda b: build(os.path.join(cls.tmp.name, f'{b[0]}{b[1]}{len(b[2])}'), *b),
                                             builds)))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def printed(self, exe, values, mode='values'):
        feed = b''.join(b'%d\n' % len(v) + v for v in values)
        p = subprocess.run([exe, mode], input=feed, capture_output=True, timeout=WAIT)
        self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace'))
        pages, out = [], p.stdout
        while out:
            size, out = out.split(b'\n', 1)
            pages.append(out[:int(size)])
            out = out[int(size):]
        self.assertEqual(len(pages), len(values))
        return pages

    def test_attack_values_stay_in_their_places(self):
        parse = html5lib().parse
        first = None
        for name, exe in self.programs.items():
            pages = self.printed(exe, ATTACKS)
            if first is None:
                first = pages
                shape = elements(parse(pages[ATTACKS.index(b'plain')], namespaceHTMLElements=False, scripting=True))
            else:
                self.assertEqual(pages, first, f'{name} prints other bytes than the first build')
                continue
            for value, page in zip(ATTACKS, pages):
                with self.subTest(value=value):
                    root = parse(page, namespaceHTMLElements=False, scripting=True)
                    self.assertEqual(elements(root), shape, 'the value made or moved elements or attributes')
                    found = {e.get('id'): e for e in root.iter() if e.get('id')}
                    found['title'] = root.find('.//title')
                    check_places(self, value, lambda element: found[element].text or '',
                                 lambda element, attribute: found[element].get(attribute))

    def test_attack_values_stay_in_their_places_in_parts(self):
        # Three rows, the second without its optional part; two cells of a table; two dots of an SVG.
        parse = html5lib().parse
        first = None
        for name, exe in self.programs.items():
            pages = self.printed(exe, ATTACKS, 'parts')
            if first is None:
                first = pages
                shape = elements(parse(pages[ATTACKS.index(b'plain')], namespaceHTMLElements=False, scripting=True))
            else:
                self.assertEqual(pages, first, f'{name} prints other bytes than the first build')
                continue
            for value, page in zip(ATTACKS, pages):
                with self.subTest(value=value):
                    root = parse(page, namespaceHTMLElements=False, scripting=True)
                    self.assertEqual(elements(root), shape, 'the value made or moved elements or attributes')
                    want = unnul(read_back(value))
                    rows = root.findall('.//ul[@id="rows"]/li')
                    self.assertEqual(len(rows), 3)
                    for i, row in enumerate(rows):
                        self.assertEqual(unnul(row.find('span').text or ''), want)
                        url, part = row.findall('a')
                        self.assertEqual(unnul(url.get('title')), want)
                        self.assertFalse(is_dangerous_url(url.get('href')), url.get('href'))
                        self.assertEqual(part.get('href'), '/search?q=' + urllib.parse.quote(value, safe='-._~') + '&page=2')
                        extra = row.findall('em')
                        self.assertEqual(len(extra), 0 if i == 1 else 1)
                        for e in extra:
                            self.assertEqual((unnul(e.get('title')), unnul(e.text or '')), (want, want))
                    cells = root.findall('.//td')
                    self.assertEqual([unnul(c.text or '') for c in cells], [want, want])
                    dots = [e for e in root.iter() if e.get('class') == 'svg']
                    self.assertEqual([unnul(e.text or '') for e in dots], [want, want])

    def test_one_write_of_the_exact_page_then_one_flush(self):
        expected = big_expected()
        for name, exe in self.programs.items():
            with self.subTest(name):
                p = subprocess.run([exe, 'writes'], capture_output=True, timeout=WAIT)
                page, writes, syncs, state = p.stdout.rsplit(b'\n', 4)[:4]
                self.assertEqual(page, expected)
                self.assertEqual(writes, b'writes %d' % len(expected))
                self.assertEqual((syncs, state), (b'syncs 1', b'good'))

    def test_a_failed_write_sets_badbit(self):
        for name, exe in self.programs.items():
            with self.subTest(name):
                p = subprocess.run([exe, 'fail'], capture_output=True, timeout=WAIT)
                self.assertEqual(p.stdout, b'bad\n')

    def test_msvc_blocks_print_the_same(self):
        with tempfile.TemporaryDirectory() as tmp:
            exe = build(tmp, 'g++', 'c++11', ('-DCOUTIFY_BLOCKS',))
            with open(os.path.join(tmp, 'big.html.coutify.cpp')) as f:
                self.assertGreater(f.read().count('#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)'), 3)
            p = subprocess.run([exe, 'writes'], capture_output=True, timeout=WAIT)
            self.assertEqual(p.stdout.rsplit(b'\n', 4)[0], big_expected())
            self.assertEqual(self.printed(exe, ATTACKS), self.printed(self.programs['g++-c++11'], ATTACKS))


# Values that run script where they get out of their place: each sets data-ran on the page's root.
RAN = b"document.documentElement.setAttribute('data-ran', 1)"
BROWSER_ATTACKS = [
    b'plain', b'\nx', b'<script>' + RAN + b'</script>', b'"><script>' + RAN + b'</script>',
    b"'><img src=x onerror=\"" + RAN + b'">', b'" autofocus onfocus="' + RAN + b'" x="',
    b'</title><script>' + RAN + b'</script>', b'</textarea><script>' + RAN + b'</script>',
    b'</noscript><script>' + RAN + b'</script>', b'</svg><img src=x onerror="' + RAN + b'">',
    b'</math><math><mi><mglyph><script>' + RAN + b'</script>', b'<svg><script>' + RAN + b'</script></svg>',
    b'<svg onload="' + RAN + b'">', b'javascript:' + RAN, b'--><script>' + RAN + b'</script>',
]


class Browser(unittest.TestCase):
    """The attack page, and the page with parts, with values that run script
    where they get out, loaded in headless Chromium: none runs, and each
    stands in its place as the browser reads it, as the parser test reads it."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.exe = build(os.path.join(cls.tmp.name, 'build'), 'g++', 'c++17')

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_in_chromium(self):
        with tempfile.TemporaryDirectory() as tmp:
            pages = Escapes.printed(self, self.exe, BROWSER_ATTACKS)

            def load(job):
                i, page = job
                path = os.path.join(tmp, f'page{i}.html')
                with open(path, 'wb') as f:
                    f.write(page)
                p = subprocess.run(['chromium', '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
                                    f'--user-data-dir={tmp}/profile{i}', '--virtual-time-budget=5000',
                                    '--dump-dom', 'file://' + path], capture_output=True, timeout=WAIT)
                return p.stdout
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                dumps = list(pool.map(load, enumerate(pages)))
            shape = None
            for value, dump in zip(BROWSER_ATTACKS, dumps):
                with self.subTest(value=value):
                    report = html5lib().parse(dump, namespaceHTMLElements=False).find('.//pre[@id="report"]')
                    self.assertIsNotNone(report, dump[-2000:])
                    report = json.loads(report.text)
                    self.assertFalse(report['ran'], 'the value ran as script')
                    shape = shape or report['shape']
                    self.assertEqual(report['shape'], shape, 'the value made or moved elements or attributes')
                    check_places(self, value, lambda element: report['text'][element],
                                 lambda element, name: report['attr'][element].get(name))

    def test_parts_in_chromium(self):
        # The page with parts: none of the values runs in any row, and the rows,
        # the cells and the dots hold the text that the parser test reads there.
        with tempfile.TemporaryDirectory() as tmp:
            pages = Escapes.printed(self, self.exe, BROWSER_ATTACKS, 'parts')
            shape = None
            for i, (value, page) in enumerate(zip(BROWSER_ATTACKS, pages)):
                with self.subTest(value=value):
                    path = os.path.join(tmp, f'parts{i}.html')
                    with open(path, 'wb') as f:
                        f.write(page)
                    dump = subprocess.run(['chromium', '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
                                           f'--user-data-dir={tmp}/profile{i}', '--virtual-time-budget=5000',
                                           '--dump-dom', 'file://' + path], capture_output=True, timeout=WAIT).stdout
                    report = html5lib().parse(dump, namespaceHTMLElements=False).find('.//pre[@id="report"]')
                    self.assertIsNotNone(report, dump[-2000:])
                    report = json.loads(report.text)
                    self.assertFalse(report['ran'], 'the value ran as script')
                    shape = shape or report['shape']
                    self.assertEqual(report['shape'], shape, 'the value made or moved elements or attributes')
                    parsed = html5lib().parse(page, namespaceHTMLElements=False, scripting=True)
                    for element in ['rows', 'table', 'dots']:
                        want = ''.join(parsed.find(f'.//*[@id="{element}"]').itertext())
                        self.assertEqual(unnul(report['text'][element]), unnul(want), element)


# A caller's code, the first mode it applies from, and what the first error says (None: it compiles; '': it fails).
CALLS = [
    ('site::PrintHello(v{"t", "u", 1, "https://x/", coutify::Html(m)});', 'c++11', None),
    ('site::PrintHelloValues x = {"t", s, 1L, l, coutify::Html(s)}; site::PrintHello(x);', 'c++98', None),
    ('site::PrintHello(v{s, s, 42u, s, s});', 'c++11', None),
    ('site::PrintHello(v{sv, sv, -7LL, sv, coutify::Html(sv)});', 'c++17', None),
    ('site::PrintHello(v{.title = "t", .user = "u", .count = 1, .home = "/", .menu = "m"});', 'c++20', None),
    ('site::PrintHello(v{"t", "u", 1, "/"});', 'c++14', 'site::PrintHello: no value for the hole menu'),
    ('site::PrintHello(v{.title = "t", .count = 1, .home = "/", .menu = "m"});', 'c++20',
     'site::PrintHello: no value for the hole user'),
    ('site::PrintHelloValues x; site::PrintHello(x);', 'c++14', 'no value for the hole'),
    # A misspelled designator is named by both compilers where the values are spelled with their type.
    ('site::PrintHello(v{.title = "t", .usr = "u", .count = 1, .home = "/", .menu = "m"});', 'c++20', "usr"),
    # As a bare braced list, GCC 12's first line names no member ("could not convert"); Clang's does.
    ('site::PrintHello({.title = "t", .usr = "u", .count = 1, .home = "/", .menu = "m"});', 'c++20', ''),
    ('site::PrintHelloValues x = {"t", "u", true, "/", "m"}; (void)x;', 'c++98', ''),
    ("site::PrintHelloValues x = {\"t\", 'u', 1, \"/\", \"m\"}; (void)x;", 'c++98', ''),
    ('site::PrintHelloValues x = {"t", "u", 1.5, "/", "m"}; (void)x;', 'c++98', ''),
    ('site::PrintHelloValues x = {"t", "u", 1.5f, "/", "m"}; (void)x;', 'c++98', ''),
    ('site::PrintHello(v{"t", nullptr, 1, "/", "m"});', 'c++11', ''),
    ('site::PrintHello(v{coutify::Html(s), "u", 1, "/", "m"});', 'c++11', 'coutify::Html goes only in a hole that stands in text'),
    ('site::PrintHello(v{"t", "u", 1, coutify::Html(s), "m"});', 'c++11', 'coutify::Html goes only in a hole that stands in text'),
    ('site::PrintHelloValues x = {coutify::Html(s), "u", 1, "/", "m"}; (void)x;', 'c++98', ''),
    ('site::PrintHello(v{"t", "u", 1, "/", s.c_str(), 5});', 'c++11', ''),
    ('site::PrintHello(v{"t", "u", 1, "/", m}, std::cerr);', 'c++11', None),
]
HOLES_PAGE = b'<title>{{title}}</title><p>{{user}} {{count}}</p><a href="{{home}}">h</a><nav>{{menu}}</nav>'


# A page with parts, and the calls of it: (call, the first mode it applies to, the first error's words or None).
PARTS_PAGE = (b'<h1>{{title}}</h1><ul>{{#rows}}<li><a href="{{url}}">{{name}}</a>{{?note}}<em>{{text}}</em>{{/note}}'
              b'</li>{{/rows}}</ul>')
PART_CALLS = [
    ('site::PrintList_rows a[] = {{"/a", "A", 0}}; site::PrintListValues x = {"t", a, }; site::PrintList(x);', 'c++98', None),
    ('site::PrintList_rows_note n = {"!"}; site::PrintList_rows a[] = {{"/a", "A", n}, {"/b", "B", &n}}; '
     'site::PrintListValues x = {"t", coutify::Rows<site::PrintList_rows>(a, 1)}; site::PrintList(x);', 'c++98', None),
    ('std::vector<site::PrintList_rows> r; site::PrintList(v{"t", r});', 'c++11', None),
    ('site::PrintList(v{"t", {{"/a", "A", nullptr}, {"/b", "B", nullptr}}});', 'c++11', None),
    ('std::array<site::PrintList_rows, 1> r = {{{"/a", "A", nullptr}}}; site::PrintList(v{"t", r});', 'c++11', None),
    ('site::PrintList(v{.title = "t", .rows = {}});', 'c++20', None),
    ('site::PrintList(v{"t"});', 'c++14', 'site::PrintList: no value for the part rows'),
    ('site::PrintList_rows r = {"/a", "A"}; (void)r;', 'c++14', 'site::PrintList: no value for the part rows.note'),
    ('site::PrintList_rows r = {"/a"}; (void)r;', 'c++14', 'site::PrintList: no value for the hole rows.name'),
    ('site::PrintList_rows_note n = {}; (void)n;', 'c++14', 'site::PrintList: no value for the hole rows.note.text'),
    ('struct D : site::PrintList_rows {}; std::vector<D> r; site::PrintList(v{"t", r});', 'c++11',
     "a part's rows are of its own row type"),
    ('std::vector<site::PrintList_rows_note> r; site::PrintList(v{"t", r});', 'c++11', "a part's rows are of its own row type"),
    ('std::list<site::PrintList_rows> r; site::PrintList(v{"t", r});', 'c++11', ''),
    ('site::PrintList_rows r = {"/a", "A", true}; (void)r;', 'c++98', ''),
    ('site::PrintList_rows r = {"/a", "A", 1}; (void)r;', 'c++98', ''),
]


class Calls(unittest.TestCase):
    """The caller's mistakes are compile errors, the first of which names
    what is wrong where the table says so, under both compilers in every mode
    that the row applies to; the right calls compile clean."""

    def test_the_table(self):
        with tempfile.TemporaryDirectory() as tmp:
            status, said, _ = holes(tmp, HOLES_PAGE, function='site::PrintHello')
            self.assertEqual(status, 0, said)
            jobs = []
            for i, (call, since, error) in enumerate(CALLS):
                path = os.path.join(tmp, f'call{i}.cpp')
                with open(path, 'w') as f:
                    f.write('#include <string>\n#if __cplusplus >= 201703L\n#include <string_view>\n#endif\n'
                            '#include "page.h"\ntypedef site::PrintHelloValues v;\n'
                            'int main()\n{\n    std::string s = "x";\n    const char *l = "/", *m = "m";\n'
                            '#if __cplusplus >= 201703L\n    std::string_view sv = s;\n    (void)sv;\n#endif\n'
                            f'    {call}\n    (void)l;\n    (void)m;\n    return 0;\n}}\n')
                for cxx in ['g++', 'clang++']:
                    for mode in MODES[MODES.index(since):]:
                        jobs.append((call, error, cxx, mode, path))

            def compile_one(job):
                call, error, cxx, mode, path = job
                return subprocess.run([{'g++': GXX, 'clang++': CLANGXX}[cxx], '-std=' + mode, '-fsyntax-only',
                                       *STRICT, *STRICTER[cxx], '-I', tmp, path], capture_output=True, timeout=WAIT)
            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
                results = list(pool.map(compile_one, jobs))
            for (call, error, cxx, mode, _), p in zip(jobs, results):
                with self.subTest(call=call, cxx=cxx, mode=mode):
                    said = p.stderr.decode(errors='replace')
                    if error is None:
                        self.assertEqual((p.returncode, said), (0, ''))
                        continue
                    self.assertNotEqual(p.returncode, 0)
                    first = [line for line in said.splitlines() if 'error' in line][0]
                    self.assertIn(error, first)

    def test_the_calls_of_parts(self):
        with tempfile.TemporaryDirectory() as tmp:
            status, said, _ = holes(tmp, PARTS_PAGE, function='site::PrintList')
            self.assertEqual(status, 0, said)
            jobs = []
            for i, (call, since, error) in enumerate(PART_CALLS):
                path = os.path.join(tmp, f'call{i}.cpp')
                with open(path, 'w') as f:
                    f.write('#if __cplusplus >= 201103L\n#include <array>\n#include <list>\n#include <vector>\n#endif\n'
                            '#include "page.h"\ntypedef site::PrintListValues v;\n'
                            f'int main()\n{{\n    {call}\n    return 0;\n}}\n')
                for cxx in ['g++', 'clang++']:
                    for mode in MODES[MODES.index(since):]:
                        jobs.append((call, error, cxx, mode, path))

            def compile_one(job):
                call, error, cxx, mode, path = job
                # 0 is the null row of C++98, where no nullptr is.
                quiet = ['-Wno-zero-as-null-pointer-constant']
                return subprocess.run([{'g++': GXX, 'clang++': CLANGXX}[cxx], '-std=' + mode, '-fsyntax-only',
                                       *STRICT, *STRICTER[cxx], *quiet, '-I', tmp, path], capture_output=True, timeout=WAIT)
            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
                results = list(pool.map(compile_one, jobs))
            for (call, error, cxx, mode, _), p in zip(jobs, results):
                with self.subTest(call=call, cxx=cxx, mode=mode):
                    said = p.stderr.decode(errors='replace')
                    if error is None:
                        self.assertEqual((p.returncode, said), (0, ''))
                        continue
                    self.assertNotEqual(p.returncode, 0)
                    first = [line for line in said.splitlines() if 'error' in line][0]
                    self.assertIn(error, first)

    def test_parts_over_msvc_blocks(self):
        # A part whose block MSVC's cuts divide prints each row whole, and none, with and without the cuts.
        big = b'x' * 70000
        page = b'<p>{{a}}</p>{{#r}}<div>' + big + b'{{v}}' + big + b'</div>{{/r}}<i>{{b}}</i>'
        main = ('#include <iostream>\n#include <vector>\n#include "page.h"\nint main()\n{\n'
                '    std::vector<site::Big_r> rows = {{"1<"}, {"2&"}}, none;\n'
                '    site::Big({"A", rows, "B"});\n    std::cout << "|";\n    site::Big({"A", none, "B"});\n}\n')
        want = (b'<p>A</p><div>' + big + b'1&lt;' + big + b'</div><div>' + big + b'2&amp;' + big + b'</div><i>B</i>|'
                b'<p>A</p><i>B</i>')
        with tempfile.TemporaryDirectory() as tmp:
            status, said, _ = holes(tmp, page, function='site::Big')
            self.assertEqual(status, 0, said)
            with open(os.path.join(tmp, 'main.cpp'), 'w') as f:
                f.write(main)
            for flags in [[], ['-DCOUTIFY_BLOCKS']]:
                with self.subTest(flags=flags):
                    exe = os.path.join(tmp, 'big')
                    p = subprocess.run([GXX, '-std=c++11', *STRICT, *flags, '-I', tmp, '-o', exe, os.path.join(tmp, 'main.cpp'),
                                        os.path.join(tmp, 'page.cpp')], capture_output=True, timeout=WAIT)
                    self.assertEqual(p.returncode, 0, p.stderr.decode(errors='replace')[:2000])
                    self.assertEqual(subprocess.run([exe], capture_output=True, timeout=WAIT).stdout, want)

    def test_clang_warns_of_values_made_of_temporaries(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.assertEqual(holes(tmp, HOLES_PAGE, function='site::PrintHello')[0], 0)
            path = os.path.join(tmp, 'dangling.cpp')
            with open(path, 'w') as f:
                f.write('#include <string>\n#include "page.h"\nint main()\n{\n'
                        '    site::PrintHelloValues x = {std::string("t"), "u", 1, "/", "m"};\n'
                        '    site::PrintHello(x);\n}\n')
            p = subprocess.run([CLANGXX, '-std=c++17', '-fsyntax-only', '-I', tmp, path], capture_output=True,
                               timeout=WAIT)
            self.assertIn(b'will be destroyed at the end of the full-expression', p.stderr)


class Cli(unittest.TestCase):
    """Exit statuses, messages, and outputs written whole or not at all."""

    def test_bad_command_lines(self):
        for args, said in [
            (['holes', 'F', 'p.html', 'p.h'], 'holes takes FUNCTION PAGE HEADER SOURCE'),
            (['holes', '-b', 'F', 'p.html', 'p.h', 'p.cpp'], 'unknown option; the options are -e MACRO, -i FILE and -D'),
            (['holes', '-D', '[[', 'F', 'p.html', 'p.h', 'p.cpp'], '-D takes OPEN and CLOSE of 2 to 8'),
            (['holes', '-D', '[', ']]', 'F', 'p.html', 'p.h', 'p.cpp'], '-D takes OPEN and CLOSE of 2 to 8'),
            (['holes', '-D', '<a', 'a>', 'F', 'p.html', 'p.h', 'p.cpp'], '-D takes OPEN and CLOSE of 2 to 8'),
            (['holes', '-D', '[[[[[[[[[', ']]', 'F', 'p.html', 'p.h', 'p.cpp'], '-D takes OPEN and CLOSE of 2 to 8'),
            (['holes', '-D', '{{', '}\x01', 'F', 'p.html', 'p.h', 'p.cpp'], '-D takes OPEN and CLOSE of 2 to 8'),
            (['holes', '-D'], 'an option lacks its value'),
            (['holes', 'F', 'p.html', 'p.h', 'p.h'], 'HEADER and SOURCE are one file'),
            (['holes', 'F', 'p.html', '-', 'p.cpp'], 'HEADER and SOURCE cannot be -'),
            (['holes', 'int', 'p.html', 'p.h', 'p.cpp'], 'int is a C++ keyword'),
            (['holes', 'std::P', 'p.html', 'p.h', 'p.cpp'], 'the namespaces std and coutify are taken'),
            (['holes', '-e', '1X', 'F', 'p.html', 'p.h', 'p.cpp'], 'export macro 1X is not a C++ name'),
        ]:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as tmp:
                with open(os.path.join(tmp, 'p.html'), 'wb') as f:
                    f.write(b'<p>{{a}}</p>')
                p = page_tool(*args, cwd=tmp)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(said, p.stderr.decode())
                self.assertEqual(os.listdir(tmp), ['p.html'])

    def test_outputs_of_someone_else_stay(self):
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, 'p.html'), 'wb') as f:
                f.write(b'<p>{{a}}</p>')
            for mine in ['p.h', 'p.cpp']:
                with open(os.path.join(tmp, mine), 'w') as f:
                    f.write('// mine\n')
                p = page_tool('holes', 'F', 'p.html', 'p.h', 'p.cpp', cwd=tmp)
                self.assertEqual(p.returncode, 2)
                self.assertIn(f'OUTPUT {mine} exists and was not made by coutify-page', p.stderr.decode())
                with open(os.path.join(tmp, mine)) as f:
                    self.assertEqual(f.read(), '// mine\n')
                os.remove(os.path.join(tmp, mine))

    def test_the_header_changes_with_the_holes_alone(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'p.html')

            def made(page):
                with open(path, 'wb') as f:
                    f.write(page)
                p = page_tool('holes', 'F', 'p.html', 'p.h', 'p.cpp', cwd=tmp)
                self.assertEqual(p.returncode, 0, p.stderr)
                return [os.stat(os.path.join(tmp, n)).st_mtime_ns for n in ['p.h', 'p.cpp']]
            header, source = made(b'<p>{{a}} {{b}}</p>')
            os.utime(os.path.join(tmp, 'p.h'), ns=(header - 10**9, header - 10**9))
            os.utime(os.path.join(tmp, 'p.cpp'), ns=(source - 10**9, source - 10**9))
            self.assertEqual(made(b'<h1>new text</h1>\n<p>{{a}}\n{{b}}</p>')[0], header - 10**9)
            self.assertNotEqual(made(b'<p>{{a}} {{c}}</p>')[0], header - 10**9)
            # A refused page leaves both as they were.
            before = [os.stat(os.path.join(tmp, n)).st_mtime_ns for n in ['p.h', 'p.cpp']]
            with open(path, 'wb') as f:
                f.write(b'<script>{{a}}</script>')
            self.assertEqual(page_tool('holes', 'F', 'p.html', 'p.h', 'p.cpp', cwd=tmp).returncode, 1)
            self.assertEqual([os.stat(os.path.join(tmp, n)).st_mtime_ns for n in ['p.h', 'p.cpp']], before)

    def test_a_page_from_standard_input_and_an_unreadable_one(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = page_tool('holes', 'F', '-', 'p.h', 'p.cpp', cwd=tmp, input=b'<a href="{{a}}"')
            self.assertEqual((p.returncode, p.stderr), (1, b'-:1:10: error: a hole in a tag that the page never closes\n'))
            p = page_tool('holes', 'F', 'nope.html', 'p.h', 'p.cpp', cwd=tmp)
            self.assertEqual(p.returncode, 1)
            self.assertIn(b'cannot open nope.html', p.stderr)
            p = page_tool('holes', 'F', tmp, 'p.h', 'p.cpp', cwd=tmp)
            self.assertEqual(p.returncode, 1)
            self.assertIn(b'cannot read', p.stderr)
            self.assertEqual(os.listdir(tmp), [])


if __name__ == '__main__':
    i = sys.argv.index('--')
    groups = sys.argv[1:i]
    GXX, CLANGXX = sys.argv[i + 1:i + 3]
    COMMAND[:] = sys.argv[i + 3:]
    unittest.main(argv=[sys.argv[0], '-v'] + groups)
