cp "$FIXTURES/dictiona.txt" .
# zebra and yak come three times, the tie kept in order of first appearance;
# a word longer than 16 bytes is counted in the header only.
printf 'Zebra yak the zebra, YAK yak zebra; quagga Antidisestablishmentarianism\r\nquagga the dog emu\r\n' > input.txt
