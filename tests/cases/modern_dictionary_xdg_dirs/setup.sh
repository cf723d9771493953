mkdir -p b/lexivert && cp "$FIXTURES/dictiona.txt" b/lexivert/
