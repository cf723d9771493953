cp "$FIXTURES/utf8/dict_utf8.txt" dictiona.txt && cp "$FIXTURES/utf8/input.txt" input.txt
