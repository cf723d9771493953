cp "$FIXTURES/dictiona.txt" .; printf 'The house.\r\n' > input.txt
