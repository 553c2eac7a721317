# Part of coutify's CMake package (MIT license, see LICENSE); what it makes
# from a page is the user's own.
# Build step of coutify_generate(... FUNCTION ...):
# cmake -DINPUT=statements -DOUTPUT=file -P this.
# Turns the statements that coutify wrote into the body of the page's
# function: the same string literals, each line's followed by "\n" where its
# statement has endl, in blocks of at most 60,000 characters (below the 64 KiB
# that MSVC allows a literal), each block one write. The literals are kept
# token for token, so every escape stands as coutify wrote it.
file(READ "${INPUT}" text)
# Every statement stands on a line of its own, and no literal holds a line
# end: the prefix can only start a line, the suffixes only end one.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\" << endl;\n" "\" \"\\n\"\n" text "${text}")
string(REPLACE "\";\n" "\"\n" text "${text}")
string(REPLACE "\ncout << \"" "\n\"" text "\n${text}")

set(code "")
string(LENGTH "${text}" length)
set(pos 0)
while(pos LESS length)
  math(EXPR left "${length} - ${pos}")
  set(cut ${left})
  if(left GREATER 60000)
    string(SUBSTRING "${text}" ${pos} 60000 window)
    string(FIND "${window}" "\n" cut REVERSE)
    math(EXPR cut "${cut} + 1")
  endif()
  string(SUBSTRING "${text}" ${pos} ${cut} block)
  string(APPEND code "{\n    static const char achBlock[] = \"\"${block};\n"
                     "    out.write(achBlock, static_cast< ::std::streamsize>(sizeof achBlock - 1));\n}\n")
  math(EXPR pos "${pos} + ${cut}")
endwhile()

# Written whole or not at all, as the statements are.
string(RANDOM LENGTH 8 tag)
file(WRITE "${OUTPUT}.${tag}.partial" "${code}")
file(RENAME "${OUTPUT}.${tag}.partial" "${OUTPUT}")
