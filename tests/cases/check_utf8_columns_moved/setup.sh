cp "$FIXTURES/utf8/dict_utf8.txt" dictiona.txt && sed -i "1d" dictiona.txt
