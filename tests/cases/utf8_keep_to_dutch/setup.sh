cp "$FIXTURES/utf8/dict_utf8.txt" dictiona.txt && printf "Ice ICE ice School SCHOOL school\r\n" > input.txt
