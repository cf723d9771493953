#!/usr/bin/env bash
# The console with its elapsed-time figure read as "*", the one figure that
# differs from run to run.
#   mask_time.sh [FILE...]   (standard input when no FILE)
exec sed -E 's/^Time elapsed: +[0-9]+\.[0-9]+ sec(\r?)$/Time elapsed: * sec\1/' "$@"
