cp "$FIXTURES/dictiona.txt" .
printf 'The HOUSE, the House and the hOUSE; WELL, Well and well.\r\nA DOG, NASA, John, McDonald and XYZZY.\r\nI am a CAT-DOG.\r\n' > input.txt
