cp "$FIXTURES/dictiona.txt" .; printf 'The %s house\r\n' $(printf 'Ab%.0s' {1..40}) > input.txt
