cp "$FIXTURES/dictiona.txt" .; printf "the dog\r\nthe\rcat\r\n" > in.txt
