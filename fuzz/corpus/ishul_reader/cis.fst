HS
3
CISLO_HS
NAZEV_HS
OBMYTI
@
3
1@Hospod ýskì soubor@100
2@Druhì
3@Týet¡@90@nav¡c
