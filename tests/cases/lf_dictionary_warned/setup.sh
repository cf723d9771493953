printf "de              le              the\nhuis            maison          house\n" > dictiona.txt; printf "the house\r\n" > input.txt
