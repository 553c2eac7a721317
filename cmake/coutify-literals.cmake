# Part of coutify's CMake package (MIT license, see LICENSE); what it makes
# from a page is the user's own.
# Build step of coutify_generate(... FUNCTION ...):
# cmake -DINPUT=statements -DOUTPUT=file -P this.
# Turns the statements that coutify wrote into the body of the page's
# function: the same string literals, each line's followed by "\n" where its
# statement has endl, kept token for token so that every escape stands as
# coutify wrote it. They make one array, written with one write. MSVC takes a
# string literal of at most 64 KiB, so for it the array is cut into blocks of
# at most 60,000 characters, each one write.
file(READ "${INPUT}" text)
# Every statement stands on a line of its own, and no literal holds a line
# end: the prefix can only start a line, the suffixes only end one.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\" << endl;\n" "\" \"\\n\"\n" text "${text}")
string(REPLACE "\";\n" "\"\n" text "${text}")
string(REPLACE "\ncout << \"" "\n\"" text "\n${text}")

set(array "    static const char achPage[] = \"\"")
set(write "    ;\n    out.write(achPage, static_cast< ::std::streamsize>(sizeof achPage - 1));\n")
set(code "// The page's bytes, for the function that coutify_generate made for it.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored \"-Woverlength-strings\"
#endif
{
${array}")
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
  if(pos GREATER 0)
    string(APPEND code "#if defined(_MSC_VER)\n${write}}\n{\n${array}\n#endif\n")
  endif()
  string(APPEND code "${block}")
  math(EXPR pos "${pos} + ${cut}")
endwhile()
string(APPEND code "${write}}\n#if defined(__clang__)\n#pragma clang diagnostic pop\n#endif\n")

# Written whole or not at all, as the statements are.
string(RANDOM LENGTH 8 tag)
file(WRITE "${OUTPUT}.${tag}.partial" "${code}")
file(RENAME "${OUTPUT}.${tag}.partial" "${OUTPUT}")
