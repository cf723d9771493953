cp "$FIXTURES/dictiona.txt" .
# LF lines, a CR LF line, a lone CR and a last line without an end.
printf 'the house\nthe dog\r\nthe cat\rthe world\n\nhello' > input.txt
