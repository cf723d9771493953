cp "$FIXTURES/dictiona.txt" .
printf 'The zebra.\r\n' > input.txt
printf 'old output\r\n' > output.txt
