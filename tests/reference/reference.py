#!/usr/bin/env python3
"""Reference evaluation of the unit, tower and plant models in double precision.

The figures the off-design tests compare with (tests/model/unit_model_test.cpp,
tower_model_test.cpp and solver_test.cpp) are printed by this script. It shares no code with the
program: its own spline, steam saturation fit, saturated-air enthalpy, heat-rate factor, condenser,
tower bisection and plant iteration, every step carried out in Python floats (double precision) on
the decimal inputs. After an intended change of a model, change it here the same way, rerun

    python3 tests/reference/reference.py > tests/reference/reference_output.txt

and take the new figures into the tests (a test compares this script's output with that copy, so
neither changes unnoticed). Standard library only.
"""

import math

# ---- cubic spline (end conditions matching the third derivative of the end cubics) and polynomial ----


def spline_fit(x, y):
    """Coefficients (b, c, d) of the interpolating cubic spline through the points (x, y)."""
    n = len(x)
    b, c, d = [0.0] * n, [0.0] * n, [0.0] * n
    if n < 2:
        return b, c, d
    if n == 2:
        b[0] = b[1] = (y[1] - y[0]) / (x[1] - x[0])
        return b, c, d
    # the tridiagonal system, 0-based
    d[0] = x[1] - x[0]
    c[1] = (y[1] - y[0]) / d[0]
    for i in range(1, n - 1):
        d[i] = x[i + 1] - x[i]
        b[i] = 2.0 * (d[i - 1] + d[i])
        c[i + 1] = (y[i + 1] - y[i]) / d[i]
        c[i] = c[i + 1] - c[i]
    b[0] = -d[0]
    b[n - 1] = -d[n - 2]
    c[0] = 0.0
    c[n - 1] = 0.0
    if n > 3:
        c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0])
        c[n - 1] = c[n - 2] / (x[n - 1] - x[n - 3]) - c[n - 3] / (x[n - 2] - x[n - 4])
        c[0] = c[0] * d[0] ** 2 / (x[3] - x[0])
        c[n - 1] = -c[n - 1] * d[n - 2] ** 2 / (x[n - 1] - x[n - 4])
    for i in range(1, n):
        t = d[i - 1] / b[i - 1]
        b[i] = b[i] - t * d[i - 1]
        c[i] = c[i] - t * c[i - 1]
    c[n - 1] = c[n - 1] / b[n - 1]
    for i in range(n - 2, -1, -1):
        c[i] = (c[i] - d[i] * c[i + 1]) / b[i]
    b[n - 1] = (y[n - 1] - y[n - 2]) / d[n - 2] + d[n - 2] * (c[n - 2] + 2.0 * c[n - 1])
    for i in range(n - 1):
        b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0 * c[i])
        d[i] = (c[i + 1] - c[i]) / d[i]
        c[i] = 3.0 * c[i]
    c[n - 1] = 3.0 * c[n - 1]
    d[n - 1] = d[n - 2]
    return b, c, d


def spline_eval(x, y, coefficients, u):
    """The spline at u; below the first node and above the last the end pieces go on."""
    b, c, d = coefficients
    n = len(x)
    if u <= x[0]:
        i = 0
    elif u >= x[n - 1]:
        i = n - 2
    else:
        i = next((k for k in range(n - 1) if x[k] <= u <= x[k + 1]), None)
        if i is None:
            return y[n - 1]
    dx = u - x[i]
    return ((d[i] * dx + c[i]) * dx + b[i]) * dx + y[i]


def poly_eval(a, x):
    """a[0] + a[1] x + ... by Horner's rule."""
    s = 0.0
    for coefficient in reversed(a):
        s = s * x + coefficient
    return s


# ---- steam saturation ----

STEAM_T_LOW, STEAM_T_HIGH = 32.018, 705.44  # F, triple and critical point
STEAM_P_LOW, STEAM_P_HIGH = 0.08866, 3203.6  # psia
STEAM_C = -4.9625603e-05
STEAM_A = [-11.885473, 33.01416, -55.269653, 79.41536, -90.980545, 75.363266, -38.96599, 9.628195,
           -0.3192659]
PSIA_PER_INHG = 0.49115


def steam_sat_pressure(t):
    """Saturation pressure, psia, of water at t F."""
    if t <= STEAM_T_LOW:
        return STEAM_P_LOW
    if t >= STEAM_T_HIGH:
        return STEAM_P_HIGH
    x = t / STEAM_T_HIGH
    return STEAM_P_HIGH * math.exp(poly_eval(STEAM_A, x) + STEAM_C / x)


_steam_nodes_t = [STEAM_T_LOW + (STEAM_T_HIGH - STEAM_T_LOW) * i / 13.0 for i in range(14)]
_steam_nodes_l = [math.log(steam_sat_pressure(t)) for t in _steam_nodes_t]
_steam_spline = spline_fit(_steam_nodes_l, _steam_nodes_t)


def steam_sat_temperature(p):
    """Saturation temperature, F, at p psia: the spline of T over ln p through 14 points of the fit."""
    if p <= STEAM_P_LOW:
        return STEAM_T_LOW
    if p >= STEAM_P_HIGH:
        return STEAM_T_HIGH
    return spline_eval(_steam_nodes_l, _steam_nodes_t, _steam_spline, math.log(p))


# ---- moist air at 14.696 psia ----

BAROMETRIC = 14.696  # psia
MW_RATIO = 0.62198   # water to dry air
_air_nodes_t = [-30.0 + 10.0 * i for i in range(24)]
_saturation_w = [0.0001464, 0.000263, 0.0004606, 0.0007872, 0.001315, 0.002152, 0.003454, 0.005213,
                 0.007658, 0.01108, 0.01582, 0.02233, 0.03118, 0.04319, 0.05944, 0.08149, 0.1116,
                 0.1534, 0.2125, 0.299, 0.4327, 0.6578, 1.099, 2.295]
_air_nodes_lnp = [math.log(BAROMETRIC * w / (w + MW_RATIO)) for w in _saturation_w]
_air_spline = spline_fit(_air_nodes_t, _air_nodes_lnp)


def psy_sat_pressure(t):
    return math.exp(spline_eval(_air_nodes_t, _air_nodes_lnp, _air_spline, t))


def psy_sat_humidity(t):
    p = psy_sat_pressure(t)
    return MW_RATIO * p / max(0.01, BAROMETRIC - p)


def psy_sat_enthalpy(t):
    """Enthalpy of saturated air at t F, Btu per lb of dry air."""
    return 0.24 * t + psy_sat_humidity(t) * psy_vapor_enthalpy(t)


def psy_vapor_enthalpy(t):
    return 1061.0 + 0.444 * t


def psy_humidity_ratio(tdb, twb):
    """Humidity ratio of air at dry bulb tdb whose enthalpy is that of saturated air at twb."""
    return (psy_sat_enthalpy(twb) - 0.24 * tdb) / psy_vapor_enthalpy(tdb)


def psy_rel_humidity(tdb, twb):
    vapor = lambda w: BAROMETRIC * w / (w + MW_RATIO)
    return 100.0 * vapor(psy_humidity_ratio(tdb, twb)) / vapor(psy_humidity_ratio(tdb, tdb))


def psy_dry_bulb(twb, rh):
    """Dry bulb of air with wet bulb twb and relative humidity rh percent, by bisection."""
    lo, hi = twb, psy_sat_enthalpy(twb) / 0.24
    for _ in range(25):
        mid = (lo + hi) / 2.0
        r = psy_rel_humidity(mid, twb)
        if abs(r - rh) < 0.001:
            break
        if rh < r:
            lo = mid
        else:
            hi = mid
    return mid


# ---- condenser and unit ----

BTU_PER_KWH = 3412.14
GALLONS_PER_CUBIC_FOOT = 7.48052
LB_PER_CUBIC_FOOT = 62.4

# heat-rate factor: each K(P) = c0 + P^2 (c1 + P (c2 + P c3)), for x^3, x^2, x and 1
_K = [
    (0.7872955, -0.009180171, 0.00107335, -2.895654e-05),
    (-1.797451, 0.009798806, -0.001370194, 3.925565e-05),
    (1.423851, 0.01119755, -0.0008425512, 2.017524e-05),
    (0.594947, -0.01585372, 0.001273692, -3.25785e-05),
]


def heat_rate_factor(p, x):
    k3, k2, k1, k0 = (c0 + p * p * (c1 + p * (c2 + p * c3)) for c0, c1, c2, c3 in _K)
    return ((k3 * x + k2) * x + k1) * x + k0


def inlet_factor(t):
    return (0.37315 + t * (-0.00630127 + 0.000252372 * t)) / (1.0 + t * (-0.0166441 + 0.000273502 * t))


def round_half_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def unit_response(u):
    """One unit at its inlet temperature, flow and cleanliness. u holds the design values and the
    operating state (load 0: the level `result_level` is held); the results are written into u.
    Returns (error code, condensing steam temperature F)."""
    u["exit_temp"] = u["inlet_temp"]
    u["backpressure"] = 0.0
    u["heat_rate"] = 0.0
    steam = 0.0
    lreq, ld = u["load"], u["design_load"]
    if lreq <= 0 and u["result_level"] <= 0:
        return 0, steam
    hrd, bpd, qd, tid, cld = (u["design_heat_rate"], u["design_bp"], u["design_flow"],
                              u["design_inlet"], u["design_clean"])
    q, ti, cl, bpmax = u["ccw_flow"], u["inlet_temp"], u["cleanliness"], u["max_bp"]
    if hrd < 2 * BTU_PER_KWH or not 0.5 <= bpd <= 5.0 or not 100 <= ld <= 1500 or qd < 100:
        return 9, steam
    if not 32 <= tid <= 120 or not 0.5 <= cld <= 1.0:
        return 9, steam
    design_fuel = ld * hrd * 1000.0
    design_rise = (design_fuel - ld * BTU_PER_KWH * 1000.0) * GALLONS_PER_CUBIC_FOOT / qd / 60.0 / LB_PER_CUBIC_FOOT
    if not 10 <= design_rise <= 50:
        return 9, steam
    design_exit = tid + design_rise
    if not 0.1 * qd <= q <= 10 * qd:
        return 2, steam
    if not 32 <= ti <= 120:
        return 5, steam
    if not 0.5 <= cl <= 1.0:
        return 9, steam
    design_steam = steam_sat_temperature(PSIA_PER_INHG * bpd)
    if design_steam <= design_exit:
        return 9, steam

    ntu_design = math.log((design_steam - tid) / (design_steam - design_exit))
    ntu = ntu_design * inlet_factor(ti) * (cl / cld) * math.sqrt(qd / q) / inlet_factor(tid)
    reference = heat_rate_factor(bpd, 1.0) * hrd

    load_governs = lreq > 0
    level_held = u["result_level"]
    x = lreq / ld if load_governs else level_held
    bp = bpd
    curtailed = False
    k = 1
    while True:
        fuel = design_fuel * x
        hr = reference / heat_rate_factor(bp, x)
        u["heat_rate"] = hr
        kw = fuel / hr
        rejected = fuel - BTU_PER_KWH * kw
        u["result_load"] = round_half_away(kw / 1000.0)
        rise = rejected * GALLONS_PER_CUBIC_FOOT / q / 60.0 / LB_PER_CUBIC_FOOT
        if rise > 50:
            return 2, steam
        u["exit_temp"] = ti + rise
        steam = ti + rise / max(1.0 - math.exp(-ntu), 0.001)
        if steam > 212:
            return 5, steam
        bp = steam_sat_pressure(steam) / PSIA_PER_INHG
        u["backpressure"] = bp

        if k <= 5 or bp > bpmax + 0.001:
            pass  # adjust
        elif curtailed:
            break
        elif not load_governs:
            if abs(x - level_held) < 0.0001:
                break
        elif u["result_load"] == lreq:
            break

        if bp > bpmax:
            x = x * (1.0 + bpmax / bp) / 2.0
            bp = bpmax
            u["backpressure"] = bp
            curtailed = True
        elif load_governs:
            ratio = bpmax / bp if u["result_load"] == 0 else min(lreq / u["result_load"], bpmax / bp)
            x = min(1.2, x * (1.0 + ratio) / 2.0)
        else:
            x = x * (1.0 + min(level_held / x, bpmax / bp)) / 2.0
        k += 1
        if k > 50:
            break
    u["result_level"] = x
    return 0, steam


# ---- cooling tower ----

LB_PER_HOUR_PER_GPM = 500.03998  # 60 min/h x 8.334 lb/gal (the tower's own water density)
CHEBYSHEV = (0.1, 0.4, 0.6, 0.9)


def merkel_sum(th, tc, tm, twb):
    """The four-point Chebyshev sum of the Merkel integral; None where a driving force is not positive."""
    s = 0.0
    for w in CHEBYSHEV:
        force = psy_sat_enthalpy(tc + w * (th - tc)) - psy_sat_enthalpy(twb + w * (tm - twb))
        if force <= 0:
            return None
        s += 0.25 / force
    return s


def natural_capacity(th, tc, tdb, twb):
    """Cooling capacity of a natural draft tower: the enthalpy rise of the air times the square root
    of the draft term, per degree of cooling range."""
    tm = (th + tc) / 2.0
    rise = psy_sat_enthalpy(tm) - psy_sat_enthalpy(twb)
    return 90.59 * rise * math.sqrt(max(0.0, 0.3124 * rise + tm - tdb)) / (th - tc)


def tower_response(t, q, tdb, twb):
    """Cold water temperature of tower t for q gpm of hot water at t["inlet_temp"]; (code, Tc)."""
    th = t["inlet_temp"]
    tc = th
    qd, thd, tcd, tdbd, twbd = (t["design_flow"], t["design_hot"], t["design_cold"], t["design_dry"],
                                t["design_wet"])
    if not twb + 5 < th or not q > 0.01 * qd:
        return 0, tc
    natural = t["draft"] == "N"
    in_range = lambda hot, flow: 32 <= hot <= 140 and 100 <= flow <= 2000000
    if not in_range(thd, qd) or thd <= tcd:
        return 13, tc
    if natural and (tcd <= twbd or tdbd < twbd):
        return 13, tc
    if not natural and twbd >= tcd:
        return 13, tc
    if natural:
        design = LB_PER_HOUR_PER_GPM * qd / max(natural_capacity(thd, tcd, tdbd, twbd), 1e-30)
    else:
        s = merkel_sum(thd, tcd, (thd + tcd) / 2.0, twbd)
        if s is None:
            return 13, tc
        design = (thd - tcd) * math.sqrt(LB_PER_HOUR_PER_GPM * qd) * s
    if not in_range(th, q) or th <= twb or (natural and tdb < twb):
        return 13, tc
    w = LB_PER_HOUR_PER_GPM * q
    lo, hi = twb, th
    for _ in range(20):
        tc = (lo + hi) / 2.0
        if natural:
            value = w / max(natural_capacity(th, tc, tdb, twb), 1e-10)
        else:
            s = merkel_sum(th, tc, (th + tc) / 2.0, twb)
            if s is None:
                return 13, tc
            value = (th - tc) * math.sqrt(w) * s
        if abs(value - design) < 0.005 * design:
            return 0, tc
        if value >= design:
            lo = tc
        else:
            hi = tc
    return 0, tc


# ---- the plant iteration ----

def slots(tower, i):
    """How many of the tower's slots name unit i (0-based)."""
    return tower["units"].count(i + 1)


def solve_plant(p):
    """Fixed-point iteration on the condenser inlet temperatures of plant p; returns (code, passes)."""
    units, towers, river = p["units"], p["towers"], p["river"]
    for u in units:
        u["inlet_temp"] = u["exit_temp"] = river
        if u["load"] != 0:
            u["result_load"] = u["load"]
            u["result_level"] = u["load"] / u["design_load"]
        else:
            u["result_level"] = u["level"]
            u["result_load"] = round_half_away(u["design_load"] * u["level"])
    for t in towers:
        t["inlet_temp"] = t["exit_temp"] = t["basin_temp"] = river
    recirculating = [i for i, u in enumerate(units) if u["ccw_flow"] >= 1 and u["tower_links"] != 0]
    for n in range(1, 100):
        for u in units:
            code, _ = unit_response(u)
            if code:
                return code, n
        if not towers:
            return 0, n
        for t in towers:
            t["flow"] = t["inlet_temp"] = 0.0
        for i in recirculating:
            u = units[i]
            # a tower that names the unit in two slots takes two shares
            shares = [(slots(t, i) * u["ccw_flow"] * t["split"], slots(t, i) * u["ccw_flow"] * u["exit_temp"] * t["split"])
                      for t in towers]
            weight = sum(slots(t, i) * t["split"] for t in towers)
            if weight <= 0:
                return 11, n
            for t, (a, b) in zip(towers, shares):
                t["flow"] += a / weight
                t["inlet_temp"] += b / weight
        for t in towers:
            t["inlet_temp"] = river if t["flow"] <= 1 else t["inlet_temp"] / t["flow"]
        for t in towers:
            effective = (1.0 - t["bypass"]) * t["flow"] / t["capability"]
            code, t["exit_temp"] = tower_response(t, effective, p["dry_bulb"], p["wet_bulb"])
            t["basin_temp"] = (1.0 - t["bypass"]) * t["exit_temp"] + t["bypass"] * t["inlet_temp"]
            if code:
                return code, n
        largest = 0.0
        for i in recirculating:
            u = units[i]
            f = sum(slots(t, i) * t["split"] * u["ccw_flow"] for t in towers)
            g = sum(slots(t, i) * t["basin_temp"] * t["split"] * u["ccw_flow"] for t in towers)
            if f <= 0:
                return 11, n
            target = ((u["ccw_flow"] - u["makeup_flow"]) * g / f + river * u["makeup_flow"]) / u["ccw_flow"]
            new = (u["inlet_temp"] + 0.5 * target) / 1.5
            largest = max(largest, abs(u["inlet_temp"] - new))
            u["inlet_temp"] = new
        if largest < 0.05:
            return 0, n
    return 12, 99


# ---- the cases of the tests ----

def start_unit(**changes):
    """The editor's start unit (1000 MW, 8000 Btu/kWh, 2.0 in.Hg of 5.0, 500000 gpm of 70 F water,
    cleanliness 0.85) at its design operation, with changes."""
    u = dict(design_load=1000, design_heat_rate=8000.0, design_bp=2.0, max_bp=5.0, design_flow=500000.0,
             design_inlet=70.0, design_clean=0.85, load=1000, level=0.0, result_level=0.0,
             ccw_flow=500000.0, makeup_flow=0.0, cleanliness=0.85, inlet_temp=70.0, tower_links=0)
    u.update(changes)
    return u


def start_tower(**changes):
    """The editor's start tower: 500000 gpm from 100 F to 70 F at 60 F dry bulb and 50 F wet bulb."""
    t = dict(draft="M", design_flow=500000.0, design_hot=100.0, design_cold=70.0, design_dry=60.0,
             design_wet=50.0, inlet_temp=100.0, capability=1.0, split=1.0, bypass=0.0, units=[])
    t.update(changes)
    return t


def show_unit(name, u):
    code, steam = unit_response(u)
    print(f"  {name}: code {code}, level {u['result_level']:.6f}, load {u['result_load']}, "
          f"heat rate {u['heat_rate']:.3f}, backpressure {u['backpressure']:.6f}, "
          f"exit {u['exit_temp']:.4f}, steam {steam:.4f}")


def unit_cases():
    print("unit model (unit_model_test.cpp), the example unit: the start unit at 9000 Btu/kWh")
    example = dict(design_heat_rate=9000.0)
    show_unit("design point, load 1000", start_unit(**example))
    show_unit("design point, level 1", start_unit(**example, load=0, result_level=1.0))
    show_unit("85 F inlet, load 1000", start_unit(**example, inlet_temp=85.0))
    show_unit("85 F inlet, level 1", start_unit(**example, inlet_temp=85.0, load=0, result_level=1.0))
    show_unit("limit 3.0, cleanliness 0.75, 95 F inlet", start_unit(**example, max_bp=3.0, cleanliness=0.75,
                                                                      inlet_temp=95.0))
    show_unit("load 900 on 70 % flow, 0.6 clean, limit 3.0",
              start_unit(**example, max_bp=3.0, ccw_flow=350000.0, cleanliness=0.6, load=900))
    show_unit("level 0.8 on 100 F water, limit 2.2",
              start_unit(**example, max_bp=2.2, ccw_flow=600000.0, cleanliness=0.6, inlet_temp=100.0, load=0,
                         result_level=0.8))


def tower_cases():
    print("tower model (tower_model_test.cpp), the start tower")
    for draft, flow, hot, dry, wet in [("M", 100000.0, 100.0, 80.0, 70.0), ("N", 100000.0, 80.0, 75.0, 50.0),
                                       ("M", 750000.0, 110.0, 70.0, 60.0), ("N", 750000.0, 110.0, 70.0, 60.0)]:
        code, cold = tower_response(start_tower(draft=draft, inlet_temp=hot), flow, dry, wet)
        print(f"  {draft} {flow:.0f} gpm of {hot} F at {dry} / {wet} F: code {code}, cold water {cold!r}")
    for draft in "MN":
        code, cold = tower_response(start_tower(draft=draft), 500000.0, 60.0, 50.0)
        print(f"  {draft} at design: code {code}, cold water {cold!r}")


def solver_cases():
    print("plant iteration (solver_test.cpp): two start units, unit 1 on a shared mechanical tower and")
    print("a natural draft tower of split 0.5, bypass 0.2 and capability 0.8; unit 2 on the shared one")
    first = start_unit(makeup_flow=25000.0, tower_links=2)
    second = start_unit(design_flow=300000.0, ccw_flow=300000.0, makeup_flow=15000.0, load=0, level=0.9,
                        tower_links=1)
    shared = start_tower(design_flow=800000.0, units=[1, 2])
    natural = start_tower(draft="N", split=0.5, bypass=0.2, capability=0.8, units=[1])
    plant = dict(units=[first, second], towers=[shared, natural], river=70.0, dry_bulb=60.0, wet_bulb=50.0)
    code, passes = solve_plant(plant)
    print(f"  code {code} after {passes} passes")
    for i, u in enumerate(plant["units"], 1):
        print(f"  unit {i}: inlet {u['inlet_temp']:.5f}, exit {u['exit_temp']:.5f}, "
              f"level {u['result_level']:.6f}, load {u['result_load']}")
    for i, t in enumerate(plant["towers"], 1):
        print(f"  tower {i}: flow {t['flow']:.3f}, inlet {t['inlet_temp']:.5f}, exit {t['exit_temp']:.5f}, "
              f"basin {t['basin_temp']:.5f}")


def property_cases():
    print("properties (saturation_test.cpp)")
    for t in (80.0, 212.0, 400.0, 600.0):
        print(f"  steam saturation pressure at {t} F: {steam_sat_pressure(t):.5f} psia")
    for p in (1.0, 14.696, PSIA_PER_INHG * 2.0):
        print(f"  steam saturation temperature at {p} psia: {steam_sat_temperature(p):.4f} F")
    for t in (80.0, -40.0):
        print(f"  saturated air pressure at {t} F: {psy_sat_pressure(t):.5f} psia")
    for t in (32.0, 60.0, 80.0, 100.0):
        print(f"  saturated air enthalpy at {t} F: {psy_sat_enthalpy(t):.4f} Btu/lb")
    print(f"  saturated air humidity at 220 F: {psy_sat_humidity(220.0):.2f}")
    for twb, rh in ((72.76, 60.0), (-10.0, 60.0), (60.0, 100.0), (60.0, 0.0)):
        print(f"  dry bulb at wet bulb {twb} F and {rh} %: {psy_dry_bulb(twb, rh):.4f} F")


if __name__ == "__main__":
    unit_cases()
    tower_cases()
    solver_cases()
    property_cases()
