mkdir sub && cp "$FIXTURES/dictiona.txt" sub/words.txt && printf "x\r\n" > dictiona.txt
