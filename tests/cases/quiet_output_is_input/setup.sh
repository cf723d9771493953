cp "$FIXTURES/dictiona.txt" .; printf "The house.\r\n" > in.txt
