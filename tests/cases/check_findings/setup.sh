cp "$FIXTURES/check/dict_findings.txt" .
