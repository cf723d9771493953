cp "$FIXTURES/utf8/dict_bytes.txt" dictiona.txt && cp "$FIXTURES/utf8/input.txt" input.txt
