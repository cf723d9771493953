cp "$FIXTURES/dictiona.txt" .; printf 'the\r\nthe\r\nthe\rhouse\r\r\nworld\r' > input.txt
