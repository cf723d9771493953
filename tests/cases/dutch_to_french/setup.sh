cp "$FIXTURES/dictiona.txt" .; printf 'Hallo, groot wereld!\r\nDE HOND (en de kat).\r\n' > input.txt
