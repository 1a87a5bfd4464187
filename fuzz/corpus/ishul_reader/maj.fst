@
&
6
LHC_KOD
MAJ_KOD
KU_KOD
MAJ_NAZ
MAJ_DRUH
LV
2
1@101@600@Obec üeŸany@2@0
1@102@601@Lesy@1@0
