#!/usr/bin/env bash
# The bash completion, in a plain bash without the bash-completion package:
# each case gives the words typed (the last one is being completed) and the
# replies expected, in order.
# usage: completion.sh BUILD_DIR SOURCE_DIR
set -u
script=$(realpath "$2/completion/lexivert")

# A folder with known names for the cases that complete file names.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" && touch story.txt && mkdir sub

fail=0
check() {  # check EXPECTED WORD... (the command name comes first)
  local want=$1 got
  shift
  got=$(bash --norc --noprofile -c '
    source "$0" || exit 1
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _lexivert
    echo "${COMPREPLY[*]}"' "$script" "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: $* -> [$got], expected [$want]"
    fail=1
  fi
}

# Options, long and short.
check "--dictionary="                         lexivert --dic
check "--quiet"                               lexivert --q
check "--version"                             lexivert -f EN --ver
check "-q"                                    lexivert -q
# Language codes: after -f and -t, in either case, and in both "=" forms.
check "NL FR EN"                              lexivert -f ""
check "fr"                                    lexivert -t f
check "-tEN"                                  lexivert -tE
check "--from=NL --from=FR --from=EN"         lexivert --from=
check "NL FR EN"                              lexivert --to =
check "FR"                                    lexivert --to = F
# The other option values.
check "--eol=auto --eol=crlf --eol=lf"        lexivert --eol=
check "--text=utf-8 --text=bytes"             lexivert --text=
check "keep"                                  lexivert --case = k
# The positional form: SOURCE and DEST are codes, then file names.
check "EN"                                    lexivert E
check "NL FR EN"                              lexivert EN ""
check "NL"                                    lexivert -q EN N
check "story.txt"                             lexivert EN NL st
# With -f or -t the first operand is INPUT.
check "story.txt"                             lexivert -f EN st
check "story.txt"                             lexivert --to=FR st
check "story.txt"                             lexivert --from = EN -q st
# File names after the options that take one.
check "story.txt"                             lexivert -d st
check "story.txt"                             lexivert -o st
check "--output=story.txt"                    lexivert --output=st
check "story.txt"                             lexivert --unknown = st
check "story.txt"                             lexivert --review = st
check "--dictionary=sub"                      lexivert --check --dictionary=su
# A value in the next word: after a long option, or a group of short ones
# that ends in one; what follows it counts as if it were not there.
check "story.txt"                             lexivert --dictionary st
check "story.txt"                             lexivert --unknown st
check "story.txt"                             lexivert --review st
check "story.txt"                             lexivert --dict st
check "story.txt"                             lexivert -qd st
check "-qdstory.txt"                          lexivert -qdst
check "auto crlf lf"                          lexivert --eol ""
check "keep"                                  lexivert --case k
check "NL FR EN"                              lexivert --from ""
check "fr"                                    lexivert -qt f
check "NL FR EN"                              lexivert --dictionary F EN ""
check "NL FR EN"                              lexivert -qd F EN ""
check "NL FR EN"                              lexivert --dictionary = F EN ""
check "NL FR EN"                              lexivert -qdF EN ""
check "story.txt"                             lexivert --from EN st
check "story.txt"                             lexivert -qf EN st
check "story.txt"                             lexivert --check -d F st
# "--" ends the options, so "--" after it is a file name (there is none).
check ""                                      lexivert -f EN -- --
check "--quiet"                               lexivert -t nl story.txt --qu
check "-q"                                    lexivert EN NL story.txt out.txt -q

# lexivert-dict: its commands, each command's options, codes and file names.
dict_check() {  # dict_check EXPECTED WORD...
  local want=$1 got
  shift
  got=$(bash --norc --noprofile -c '
    source "$0" || exit 1
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _lexivert_dict
    echo "${COMPREPLY[*]}"' "$(dirname "$script")/lexivert-dict" "$@")
  [ "$got" = "$want" ] || { echo "FAIL: $* -> [$got], expected [$want]"; fail=1; }
}
dict_check "from-freedict from-tsv"                lexivert-dict fr
dict_check "--pivot= --base= --text= --output= --help" lexivert-dict from-freedict --
dict_check "utf-8 bytes"                           lexivert-dict from-freedict --text = ""
dict_check "--from="                               lexivert-dict add --f
dict_check "nld fra eng"                           lexivert-dict from-freedict -p ""
dict_check "fr"                                    lexivert-dict add --to = f
dict_check "story.txt"                             lexivert-dict to-tsv st
dict_check "story.txt"                             lexivert-dict from-freedict --base st
exit $fail
