cp "$FIXTURES/dictiona.txt" .
printf 'The zebra.\r\n' > input.txt
