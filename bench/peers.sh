# Shell snippets for the peers: each reads standard input and writes the same
# statements as coutify (quotes, backslashes and trigraph '?' escaped, CRs
# dropped, CR LF line ends), with a flush after every line unless noted.
# Unlike coutify they do not split lines longer than 999 bytes.
# Sourced by run.py; each function takes nothing and filters stdin to stdout.

peer_awk() {
  awk '{ gsub(/\r/, ""); gsub(/[\\"]/, "\\\\&"); s = $0; o = "";
         while (match(s, /\?\?[=\/'"'"'()!<>-]/)) { o = o substr(s, 1, RSTART) "\\" substr(s, RSTART + 1, 2); s = substr(s, RSTART + 3) }
         printf "cout << \"%s\" << endl;\r\n", o s; fflush() }'
}

peer_perl() {
  perl -ne 'BEGIN { $| = 1 } s/\r//g; chomp; s/([\\"])/\\$1/g; s/\?\?(?=[=\/'"'"'()!<>-])/?\\?/g;
            print "cout << \"$_\" << endl;\r\n"'
}

peer_python() {
  python3 -c '
import re, sys
out = sys.stdout.buffer
tri = re.compile(rb"\?\?(?=[=/\x27()!<>-])")
for line in sys.stdin.buffer:
    line = line.rstrip(b"\n").replace(b"\r", b"").replace(b"\\", b"\\\\").replace(b"\"", b"\\\"")
    out.write(b"cout << \"" + tri.sub(rb"?\\?", line) + b"\" << endl;\r\n")
    out.flush()
'
}

sed_script='s/\r//g; s/[\\"]/\\&/g; s/??\([=/'"'"'()!<>-]\)/?\\?\1/g; s/^/cout << "/; s/$/" << endl;\r/'

peer_sed_u() { sed -u "$sed_script"; }

peer_sed() { sed "$sed_script"; }
