#!/usr/bin/env python3
"""Expected values for growth_test.cpp, worked from the formulas independently
of the C++ code. Run: python3 tests/forest/growth_expected.py"""
import math


def pw(x, e):
    return math.exp(e * math.log(x))


def rnd(x):  # ties to even
    return round(x)


HMOT_ROWS = [
    (2.5, -0.00846, -0.1071, 0.0053), (4.51, -0.0421, -0.2185, 0.00755),
    (-0.042, 0.00367, 0.0475, 0.00375), (2.2874, -0.02958, -0.2737, 0.00813),
    (-0.667, -0.00449, 0.0369, 0.005), (-1.2748, -0.0024, 0.0188, 0.00539),
    (-1.0275, 0.0003, 0.0812, 0.00403), (-1.3458, -0.0226, -0.0604, 0.00713),
    (-2.539, 0.033, 0.0874, 0.00297), (2.6548, -0.02764, -0.1349, 0.00604),
    (3.533, 0.0378, -0.0719, 0.005276)]


def hmot_row(code):
    if 1 <= code <= 9: return 0
    if 10 <= code <= 18: return 1
    if 20 <= code <= 29: return 2
    if 30 <= code <= 39: return 3
    if 40 <= code <= 48 or 60 <= code <= 62 or 70 <= code <= 72: return 4
    if code == 50 or 74 <= code <= 82: return 5
    if code == 51: return 6
    if 52 <= code <= 59: return 7
    if code == 63: return 8
    if code in (64, 65): return 9
    return 10


def hmot(code, D, H):
    if D < 7 or H < 7: return 0.0
    k0, k1, k2, k3 = HMOT_ROWS[hmot_row(code)]
    s = 100 * H / D
    v = 0.785 * D * D * (k0 + k1 * s + D * (k2 + k3 * s)) * 0.0001
    return round(100 * v) / 100


Z = {
    'SM': ([-3.337858e-6, 0.0002611765, -0.007342272, 0.4725315, 11.43678, -9.9649], 45, 38),
    'BO': ([-6.23041e-6, 0.0006255685, -0.02900866, 0.9274968, 5.29123, -3.323526], 40, 23),
    'MD': ([-8.223272e-6, 0.000770277, -0.03002448, 0.8720092, 7.304262, -5.010821], None, None),
    'JD': ([-7.245857e-6, 0.001006349, -0.05159644, 1.436948, 6.483743, -4.664736], None, None),
    'DB': ([4.280925e-6, -0.0007935021, 0.04154725, -0.5505593, 14.23112, -13.42907], 40, 23),
    'BK': ([-1.764446e-5, 0.001914963, -0.07104336, 1.314453, 3.622401, 0.6558711], 40, 32),
    'JS': ([-9.034502e-6, 0.0008566892, -0.03115062, 0.6900244, 4.16648, -4.790424], None, None),
    'BR': ([-7.095541e-7, 0.0002476178, -0.01391729, 0.5784896, 3.660323, -1.603128], None, None),
    'OL': ([3.148896e-5, -0.002171724, 0.03740009, 0.3607632, 1.149221, 0.1822508], None, None),
    'TP': ([-7.142145e-6, 0.0003077536, 0.004553574, 0.2697607, 1.128143, 0.7945997], None, None),
    'HB': ([-1.669336e-5, 0.001945142, -0.06856329, 1.239956, 1.17912, -1.810632], None, None),
    'AK': ([-9.559409e-6, 0.0005978408, -0.009466462, 0.3806145, 3.173368, 4.506102], None, None),
    'DG': ([-6.289606e-7, -5.065974e-5, 0.004575053, 0.1702549, 13.8955, 0.4598147], None, None),
}


def zpoly(g, H):
    c, hmax, s = Z[g]
    def p(h):
        return c[0]*h**5 + c[1]*h**4 + c[2]*h**3 + c[3]*h**2 + c[4]*h + c[5]
    if hmax is not None and H > hmax:
        return p(hmax) + s * (H - hmax)
    return p(H)


def hb(u, H):
    v1 = (0.691360261 * math.exp(-39.274379004076737945 * pw(u + 12, -0.62254676)) - 0.0002) * pw(H, 1.229)
    v2 = (1948936330 * math.exp(-34.444916539252052035 * pw(u + 6, -0.09480205)) - 0.0025) * (H - 3)
    return v1, v2


def volumes(g, D, H):
    D1 = D + 1
    if g == 'SM':
        v1 = 4.01384e-5 * pw(D1, 1.821816) * pw(H, 1.132062)
        return v1, v1 - 0.00928540767 * pw(D1, -1.02037409) * pw(H, 0.896100664)
    if g == 'BO':
        v1 = 3.034274e-5 * pw(D1, 2.0752378 - 0.0124923 * math.log10(D1)) * pw(H, 0.9610277)
        return v1, v1 - 0.071975247126 * pw(D1, -2.12448503) * pw(H, 1.37259082)
    if g == 'MD':
        v1 = (5.219852e-5 * pw(D, 1.734207) + 0.000297247) * pw(H, 1.159614)
        return v1, v1 - 0.01667506 * pw(H, 1.083725) * pw(D1, -1.440381)
    if g in ('JD', 'DG'):
        v1 = 4.48581e-5 * pw(D1, 1.8401) * pw(H, 1.10613)
        return v1, v1 - 0.0299553985 * pw(D1, -1.30154794) * pw(H, 0.739959)
    if g == 'DB':
        f1 = (0.74623908/D**2 + 0.431461468/D + 0.462072828 - 0.906163094/D**3 + 0.000995857017*H
              - 6.72924823e-6*H*D - 9.81844892e-7*H*D**2 + 7.7539933e-9*H*D**3)
        f2 = (5.98292446/H + 0.446734203 - 2.08602528/H**2 - 14.9126481/D + 0.0869829035*H/D
              + 0.00105976318*H**2/D)
        f3 = (-26.8673666/D**2 + 16.7799101*H/D**2 - 0.221473958*H**2/D**2 + 223.051911/D**3
              - 53.892038*H/D**3 - 1.01188892*H**2/D**3)
        return (H*D*D*f1*3.1415926/40000,
                H*D*D*f2*3.1315926/40000 + H*D*D*f3*3.1415926/40000)
    if g == 'BK':
        g1 = (0.676631311 - 0.0142524815*D + 0.000291806808*D**2 - 2.11296852e-6*D**3
              - 0.00312671449*H + 0.000266625592*H*D - 5.91398197e-6*H*D**2 + 4.18813634e-8*H*D**3)
        g2 = (0.564707688 - 2.32565273/D + 39.259493/D**2 - 233.762065/D**3 - 0.00141540405*H
              - 1.82856747e-6*H*D + 6.20653033e-7*H*D**2 - 4.76942633e-9*H*D**3)
        return H*D*D*g1*3.1415926/40000, H*D*D*g2*3.1415926/40000
    if g == 'JS':
        m = D + 0.8
        v1 = 3.09165768e-5*m*m*H + 2.3670006e-7*m*m*H*H - 1.70369517e-7*m**3*H
        if v1 <= 0: v1 = 0.00001
        h, J = D - 1, H - 2
        return v1, 4.54715242e-5*h*h*J - 0.0002 - 3.93837738e-8*h*h*J*J - 7.78230466e-8*h**3*J
    if g == 'BR':
        return ((64.34456*math.exp(-20.41107*pw(D+8, -0.2318491)) - 0.00023) * pw(H, 1.315372),
                (31152.38*math.exp(-23.18602*pw(D+5.5, -0.1425706)) - 0.00115) * pw(H-4.5, 1.08471))
    if g == 'OL':
        v1 = 2.9878649e-5 * pw(D1, 2.25569529 - 0.064301769*math.log(D1)) * pw(H, 0.771934004 + 0.063258505*math.log(H))
        return v1, (0 if v1 < 0.011 else 1.00849912 * pw(v1 - 0.011, 0.9928))
    if g == 'TP':
        v1 = 2.3284e-5 * pw(D1, 1.8703 - 0.0068*math.log(D1)) * pw(H, 1.1769 + 0.0346*math.log(H))
        return v1, (0 if v1 < 0.01 else 1.066333 * pw(v1 - 0.01, 1.027266))
    if g == 'HB':
        return hb(4*D/3, H)
    if g == 'AK':
        return hb(D, H)
    raise ValueError(g)


def yield_model(g, D, H):
    if g in ('KR', 'XXX') or D < 6 or H < 6:
        return 0.0, 0.0, 0.0, 0.0
    v1, v2 = volumes(g, D, H)
    z = zpoly(g, H)
    r = z * v2 / v1
    if g == 'SM' and r < 5: r = 0.0
    if v2 < 0: v2 = 0.0
    if r < 0: r = 0.0
    return v1, v2, z, r


def basal(g, D, H):
    v1, v2, z, r = yield_model(g, D, H)
    return 0.0 if v2 <= 0.0001 else z / v1 * D * D / 40000 * 3.14159


CURVES = {
    'SM': (14, 38, [6.61305e-10, -5.04623e-08, 5.44213e-07, 7.07525e-05, -0.00412455, 0.0968688, 4.50891e-08, -8.50545e-06, 0.000528694, -0.0138079, 0.178332, -0.774883]),
    'BO': (12, 34, [1.70935e-10, 2.18921e-08, -4.20636e-06, 0.000264338, -0.00804424, 0.12293, 6.54293e-08, -9.07405e-06, 0.000398683, -0.00672637, 0.0708892, -0.226626]),
    'BK': (16, 38, [8.04834e-09, -8.53929e-07, 2.8449e-05, -7.85335e-05, -0.0136782, 0.230367, -4.0314e-08, 9.4399e-07, 7.46154e-05, -0.00192969, 0.0316375, -0.235465]),
    'DB': (12, 34, [1.95431e-09, -2.15035e-07, 7.15648e-06, 2.68002e-05, -0.00608521, 0.116519, 9.64654e-08, -1.12861e-05, 0.00043738, -0.00650013, 0.0634962, -0.184051]),
    'HB': (10, 22, [-1.06086e-07, 7.64252e-06, -0.000243243, 0.00445843, -0.0471359, 0.260315, 6.50912e-07, -3.87309e-05, 0.00107925, -0.0187159, 0.225752, -0.897464]),
}


def curve_height(g, c, t):
    lo, hi, q = CURVES[g]
    K = sum(q[i] * c**(5 - i) for i in range(6))
    P = sum(q[6 + i] * c**(5 - i) for i in range(6))
    return c * ((1 - math.exp(-K*t)) / (1 - math.exp(-100*K))) ** (1 / P)


def fit(g, vek, vyska):
    if vek < 16: return 0, False
    lo, hi, _ = CURVES[g]
    best, bc = None, 0
    for c in range(2 * (lo // 2), 2 * (hi // 2) + 1, 2):
        d = abs(curve_height(g, c, vek) - vyska)
        if best is None or d < best:
            best, bc = d, c
    return bc, best < 2


# ---- regeneration and thinning percentages ----

REGEN = [[0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 2, 8], [0, 0, 4, 12, 18, 18],
         [12, 25, 30, 29, 25, 22], [86, 67, 50, 40, 33, 29], [100, 100, 88, 67, 50, 40],
         [100, 100, 100, 100, 88, 67], [100, 100, 100, 100, 100, 100]]


def pdiv(a, b):  # integer division truncated toward zero
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def proc_hs(obn_doba, vek, obmyti):
    k = rnd(obn_doba / 10)
    if k < 1 or k > 6: return 0
    j = min(max(pdiv(vek - obmyti + 49, 10), 0), 7)
    return REGEN[j][k - 1]


THIN = {
    (1, 7): [0, 1, 2, 2, 2, 2, 2, 2, 2], (1, 8): [0, 2, 3, 3, 2, 2, 2, 2, 2],
    (1, 9): [0, 7, 4, 3, 3, 3, 3, 2, 2], (1, 10): [0, 14, 12, 11, 9, 8, 7, 6, 6],
    (2, 7): [10, 4, 4, 4, 3, 2, 2, 2, 2], (2, 8): [29, 4, 4, 4, 4, 3, 3, 3, 2],
    (2, 9): [38, 16, 7, 5, 4, 4, 3, 3, 3], (2, 10): [47, 24, 17, 12, 10, 8, 7, 6, 6],
    (3, 7): [4, 4, 5, 5, 4, 3, 3, 3, 2], (3, 8): [6, 4, 6, 6, 5, 4, 3, 3, 3],
    (3, 9): [14, 7, 7, 6, 6, 5, 4, 3, 3], (3, 10): [19, 15, 14, 12, 11, 10, 9, 8, 8],
    (4, 7): [0, 2, 1, 2, 2, 2, 1, 1, 1], (4, 8): [0, 10, 4, 2, 2, 2, 2, 1, 1],
    (4, 9): [0, 16, 13, 10, 6, 4, 2, 1, 1], (4, 10): [0, 21, 21, 18, 16, 13, 11, 10, 9],
    (5, 7): [0, 3, 3, 3, 3, 2, 2, 2, 2], (5, 8): [0, 8, 3, 4, 3, 3, 2, 2, 2],
    (5, 9): [0, 17, 9, 3, 3, 3, 2, 2, 2], (5, 10): [0, 26, 17, 12, 10, 8, 7, 6, 6],
}

POSITIONS = ("SM SMP SMC SMS SMO SME SMX JD JDO JDJ JDK JDV JDX DG BO BOC BKS VJ LMB BOP BOX KOS "
             "BL MD MDX TS JAL JX DB DBS DBZ DBC DBP DBB DBX CER BK HB JV KL BB JVJ JVX JS JSA JSU "
             "JL JLH JLV AK BR BRP JR BRK MK OR ORC PL TR STR HR JB LTX LP LPV LPS OL OLS OLZ OS TP "
             "TPC TPX TPS JIV VR KS KJ PJ LMX KR SOU").split()
# thinning group by species (SM/JD/DG rows take 'S'; None for no group)
THIN_GROUP = {}
for a in "SM SMP SMC SMS SMO SME SMX SOU JD JDO JDJ JDK JDV JDX DG".split(): THIN_GROUP[a] = 'S'
for a in "BO BOC BKS VJ LMB BOP BOX BL MD MDX".split(): THIN_GROUP[a] = 3
for a in "DB DBS DBZ DBC DBP DBB DBX CER JL JLH JLV OR ORC PL AK".split(): THIN_GROUP[a] = 5
for a in ("BK JV KL BB JVJ JVX TR STR HR JB LTX LP LPV LPS JS JSA JSU BR BRP JR BRK MK OL OLS OLZ "
          "OS TP TPC TPX TPS JIV VR PJ LMX HB").split(): THIN_GROUP[a] = 4


def thin_group(abbr, bon_a, lt):
    g = THIN_GROUP.get(abbr)
    if g != 'S': return g
    if bon_a > 23: return 2
    if bon_a >= 1: return 1
    return 2 if len(lt) >= 2 and lt[1] in "BDGHLOPQRSTV" else 1


def thinning_percentage(abbr, bon_a, lt, zakm, vek, zast):
    g = thin_group(abbr, bon_a, lt)
    if g is None: return 99
    if vek < 0: return 0
    z = min(zakm, 10)
    T = lambda i: 0 if z < 7 else THIN[(g, z)][i - 1]
    d = vek // 10
    i = max(d - 1 if d < 11 else 9, 1)
    w = vek % 10
    r = rnd((T(i) * (10 - w) + T(min(i + 1, 9)) * w) / 10)
    if r > 0 and zast < 25:
        p = POSITIONS.index(abbr) + 1
        if 1 <= p <= 16 or 18 <= p <= 21 or 23 <= p <= 25 or p in (28, 56, 57): r = r // 3
        elif 29 <= p <= 49 or 63 <= p <= 69 or p in (71, 72): r = r // 2
        elif 50 <= p <= 55 or 59 <= p <= 62 or p in (70, 75, 76): r = r * 2
        r = min(r, 100)
    return r


if __name__ == '__main__':
    print('// HMOT: code, D, H, expected')
    for code, D, H in [(1, 30, 28), (15, 24, 22), (25, 20, 18), (35, 40, 30), (45, 32, 26),
                       (61, 32, 26), (71, 32, 26), (50, 28, 24), (80, 28, 24), (51, 36, 29),
                       (55, 18, 16), (63, 22, 20), (64, 30, 25), (19, 30, 25), (-1, 30, 25),
                       (1, 6.9, 28), (1, 30, 6.9), (1, 7, 7)]:
        print(f'    {{{code}, {D}, {H}, {hmot(code, D, H)!r}}},')
    print('// yield: group, D, H, V1, V2, Z, R')
    for g, D, H in [('SM', 30, 28), ('SM', 30, 50), ('SM', 6, 6), ('BO', 28, 24), ('BO', 30, 45),
                    ('MD', 26, 25), ('JD', 34, 30), ('DG', 34, 30), ('DB', 32, 26), ('DB', 40, 44),
                    ('BK', 30, 27), ('BK', 36, 42), ('JS', 28, 26), ('BR', 24, 22), ('OL', 22, 20),
                    ('OL', 6, 6), ('TP', 30, 28), ('TP', 6, 6), ('HB', 18, 17), ('AK', 20, 16),
                    ('JS', 6, 6), ('BO', 6, 6)]:
        v1, v2, z, r = yield_model(g, D, H)
        print(f'    {{G::{g}, {D}, {H}, {v1!r}, {v2!r}, {z!r}, {r!r}}},')
    print('// table stock, basal area: group, D, H, round(R), basal')
    for g, D, H in [('SM', 30, 28), ('BK', 30, 27), ('DB', 32, 26), ('TP', 30, 28)]:
        print(f'    {{G::{g}, {D}, {H}, {rnd(yield_model(g, D, H)[3])}, {basal(g, D, H)!r}}},')
    print('// growth curve: group, VEK, VYSKA, BON_AVypoctena, VyskaAVekVPoradku')
    for g, vek, h in [('SM', 100, 28), ('SM', 60, 20), ('SM', 80, 5), ('BO', 90, 25),
                      ('BK', 120, 30), ('DB', 50, 15), ('HB', 40, 12), ('SM', 16, 4)]:
        c, ok = fit(g, vek, h)
        print(f'    {{G::{g}, {vek}, {h}, {c}, {"true" if ok else "false"}}},')
    print('// PROC_HS: OBN_DOBA, VEK, OBMYTI, expected')
    for o, v, m in [(25, 100, 100), (70, 100, 100), (5, 100, 100), (4, 100, 100), (15, 100, 100),
                    (35, 100, 100), (60, 90, 100), (10, 80, 100), (50, 81, 100), (60, 0, 100),
                    (10, 200, 100), (30, 110, 100), (40, 125, 100), (60, 141, 100), (-20, 100, 100)]:
        print(f'    {{{o}, {v}, {m}, {proc_hs(o, v, m)}}},')
    print('// SpocteneN_ProcentoTV: abbreviation, BON_A, LT, ZAKM, VEK, ZAST, expected')
    for c in [('BK', 0, '', 9, 45, 30), ('BK', 0, '', 9, 45, 20), ('SM', 28, '', 10, 23, 50),
              ('SM', 28, '', 10, 23, 20), ('SM', 20, '', 10, 23, 50), ('SM', 0, '5S1', 10, 23, 50),
              ('SM', 0, '5K1', 10, 23, 50), ('DG', 0, '', 10, 23, 50), ('SOU', 30, '', 9, 37, 60),
              ('BR', 0, '', 10, 30, 10), ('BO', 0, '', 8, 66, 40), ('BKS', 0, '', 10, 40, 10),
              ('BOC', 0, '', 10, 40, 10), ('DB', 0, '', 10, 58, 10), ('PL', 0, '', 10, 58, 10),
              ('AK', 0, '', 9, 31, 5), ('OS', 0, '', 10, 44, 10), ('TPX', 0, '', 10, 44, 10),
              ('JIV', 0, '', 10, 44, 10), ('LP', 0, '', 10, 44, 10), ('SM', 30, '', 6, 45, 50),
              ('SM', 30, '', 12, 45, 50), ('SM', 30, '', 7, 5, 50), ('SM', 30, '', 10, 5, 50),
              ('SM', 30, '', 10, 105, 50), ('SM', 30, '', 10, 110, 50), ('SM', 30, '', 10, 999, 50),
              ('HB', 0, '', 10, 25, 10), ('JDO', 10, '', 10, 30, 24), ('JDO', 10, '', 10, 30, 25)]:
        print(f'    {{"{c[0]}", {c[1]}, "{c[2]}", {c[3]}, {c[4]}, {c[5]}, {thinning_percentage(*c)}}},')
    print('// storey recomputation, rows stated per hectare (SM 30/28 and BK 30/27)')
    area, etaz_pp = 2.0, 2.0
    rows = [('SM', 30, 28, 0.94, 400, 200), ('BK', 30, 27, 0.9, 500, 100)]  # group, D, H, HMOT, ZAS_TAB_HA, DR_ZAS_HA
    cel = [rnd(area * r[5]) for r in rows]
    stems = [0 if r[3] <= 0.0001 else rnd(c / yield_model(r[0], r[1], r[2])[1]) for r, c in zip(rows, cel)]
    basal_ = [rnd(basal(r[0], r[1], r[2]) * r[5] / r[4]) for r in rows]
    S = sum(c / r[4] for r, c in zip(rows, cel))
    zast = [rnd((c / r[4]) / S * 100) for r, c in zip(rows, cel)]
    print(f'    // DR_ZAS_CEL {cel}, POCET_KMENU {stems}, VYCETNI_ZAKLADNA {basal_}, ZAKM {rnd(S / area * 10)}, ZAST {zast}')
    print('// storey recomputation, mixed rows with M_Z_ZASOBY 4 (SM 30/28 by share 60, BK 30/27 per hectare 200)')
    R = yield_model('SM', 30, 28)[3]
    a_ha = rnd(10 / 10 * 60 / 100 * R); a_cel = rnd(1.0 * 10 / 10 * 60 / 100 * R)
    S = a_cel / 619 + 200 / 400
    b_zast = rnd(200 / 400 / S * 100)
    a_zast = 60 + 100 - (60 + b_zast)
    a_ha2 = rnd(10 / 10 * a_zast / 100 * R)
    a_stems = rnd(a_ha2 / yield_model('SM', 30, 28)[1])
    a_basal = rnd(basal('SM', 30, 28) * 10 / 10 * a_zast / 100)
    print(f'    // first pass A {a_ha}/{a_cel}; B ZAST {b_zast}; A ZAST {a_zast}, DR_ZAS_HA = DR_ZAS_CEL {a_ha2}, POCET_KMENU {a_stems}, VYCETNI_ZAKLADNA {a_basal}')


# ---- storeys built of elements (growth_element_test.cpp) ----
# Without a code-list holder DR_KOD is -1, so HMOT takes coefficient row 11.

def single_row_storey(method, area=2.0, etaz_pp=2.0, zakm=10, zast=100, zas_tab=619,
                      ha=0, cel=0, stems=0, basal_=0.0, D=30, H=28):
    """One SM row recomputed by its method; returns ZAKM, ZAST, DR_ZAS_HA, DR_ZAS_CEL, POCET_KMENU, VYCETNI_ZAKLADNA."""
    v1, v2, z, R = yield_model('SM', D, H)
    bt = basal('SM', D, H)
    hm = hmot(-1, D, H)
    st = lambda c: 0 if hm <= 0.0001 else rnd(c / v2)
    ba = lambda h: 0 if zas_tab <= 0 else rnd(bt * h / zas_tab)
    if method == 'ha':
        cel = rnd(area * ha); stems = st(cel); basal_ = ba(ha)
    elif method == 'cel':
        ha = rnd(cel / area); stems = st(cel); basal_ = ba(ha)
    elif method == 'stems':
        cel = rnd(hm * stems); ha = rnd(cel / area); basal_ = ba(ha)
    elif method == 'basal':
        ha = rnd(basal_ / bt * zas_tab) if bt > 0 else 0; cel = rnd(area * ha); stems = st(cel)
    elif method == 'share':
        ha = rnd(zakm / 10 * zast / 100 * R); cel = rnd(area * zakm / 10 * zast / 100 * R)
        stems = st(cel); basal_ = rnd(bt * zakm / 10 * zast / 100)
        return zakm, zast, ha, cel, stems, basal_
    S = cel / zas_tab if zas_tab > 0 else etaz_pp * zast / 100
    if S >= 0.003:
        zakm = rnd(S / area * 10); zast = rnd(S / S * 100)
    return zakm, 100, ha, cel, stems, basal_


def print_element_cases():
    print('// growth_element_test: method, ZAKM, ZAST, DR_ZAS_HA, DR_ZAS_CEL, POCET_KMENU, VYCETNI_ZAKLADNA')
    for name, kw in [('ha', dict(ha=300)), ('cel', dict(cel=501)), ('stems', dict(stems=500)),
                     ('basal', dict(basal_=24)), ('share', dict())]:
        print(f'    {name}: {single_row_storey(name, **kw)}')
    v1, v2, z, R = yield_model('SM', 30, 28)
    print('// SM 30/28 in a 2 ha group, storey VEK 80 ZAKM 8, row ZAST 60 with DR_ZAS_CEL 600:')
    print(f'    HMOT {hmot(-1, 30, 28)}, V2 {v2!r}, R {R!r}, stems {rnd(600 / v2)},'
          f' HA {rnd(8 / 10 * 60 / 100 * R)}, CEL {rnd(2.0 * 8 / 10 * 60 / 100 * R)},'
          f' fit {fit("SM", 80, 28)}, thinning {thinning_percentage("SM", 28, "", 8, 80, 60)},'
          f' PROC_HS {proc_hs(30, 80, 100)}')


if __name__ == '__main__':
    print_element_cases()
