#!/usr/bin/env python3
"""guide_figures_test.py TALVORIN GUIDE SCENARIO: the figures the users'
guide quotes from the program, taken from the guide's own text (its tables,
the commands beside them, its sentences) and compared with what the program
gives today.

  grid-error    the table of the grid's energy against the points, run with
                the two commands printed above it
  error-plot    docs/guide/grid-error.svg is what tools/grid_error_plot makes
  mean-radii    hydrogen's <r> and <r^2>: the program's, and the closed forms
  atom-grids    each atom's grid: grid_energy and how far off it is
  outer-radius  the energy on the guide's radii, with and without the cut
  velarquin     potential 2: its unscreened limit and the guide's sodium set
  model         the model against the measured levels: energies, n*, delta
  digits        the digits the guide says mean something: a Real's -0.45,
                the explorer's and the dialogue's sodium 3s, the maximum
  origin        how the functions end at the origin and where they peak
  answers       the answers' figures
  spectrum      the spectrum chapter: hydrogen's series against the Rydberg
                formula, its 2p and 3p rates, the sum of f, sodium's D line
                and quantum defects against the measured values the guide
                quotes, and the spectrum exercises' answers
  readme-spectrum  the figures the README's spectrum section quotes
  explorer      the explorer chapter: a screened atom's grid and start, and
                the energies one step either side of hydrogen's 2s, read
                from the dialogue the explorer's C hands them to, and the
                3s Tab and Enter mark on the guide's sodium grid, and the
                command line O writes after Tab and Up
"""
import csv
import io
import json
import math
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile

talvorin, guide_path, scenario = sys.argv[1:4]
talvorin = str(pathlib.Path(talvorin).resolve())
guide = pathlib.Path(guide_path).read_text(encoding="utf-8")
top = pathlib.Path(__file__).resolve().parent.parent.parent
failures = []


def fail(message):
    failures.append(message)
    print(f"FAILED: {message}", file=sys.stderr)


def number(text):
    """A figure of the guide as a float (its minus sign is U+2212)."""
    return float(text.strip().strip("`").replace("\u2212", "-").replace(" %", ""))


def table_after(phrase):
    """The rows (lists of cells) of the first table after the line holding phrase."""
    lines = guide.splitlines()
    start = next((i for i, line in enumerate(lines) if phrase in line), None)
    if start is None:
        raise SystemExit(f"the guide has no line with {phrase!r}")
    rows = []
    for line in lines[start:]:
        if line.startswith("|"):
            rows.append([cell.strip() for cell in line.strip("|").split("|")])
        elif rows:
            break
    if len(rows) < 3:
        raise SystemExit(f"no table after {phrase!r}")
    return rows[2:]  # without the heading and the rule


def commands_after(phrase):
    """The indented `talvorin ...` lines after the line holding phrase."""
    lines = guide.splitlines()
    start = next((i for i, line in enumerate(lines) if phrase in line), None)
    if start is None:
        raise SystemExit(f"the guide has no line with {phrase!r}")
    commands = []
    for line in lines[start:]:
        if line.startswith("    talvorin "):
            commands.append(line.split()[1:])
        elif commands:
            break
    return commands


def sentence_with(pattern):
    """The match of pattern in the guide's text, its lines joined."""
    match = re.search(pattern, re.sub(r"\s+", " ", guide))
    if not match:
        raise SystemExit(f"the guide has no text matching {pattern!r}")
    return match


def levels(arguments):
    """The rows of `talvorin levels ARGUMENTS --format=csv`, by n."""
    arguments = [a for a in arguments if not a.startswith("--format")]
    run = subprocess.run([talvorin, *arguments, "--format=csv"], capture_output=True,
                         text=True, encoding="utf-8")
    if run.returncode != 0:
        raise SystemExit(f"{arguments} failed: {run.stderr}")
    return {int(row["n"]): row for row in csv.DictReader(io.StringIO(run.stdout))}


def with_option(arguments, name, value):
    kept = [a for a in arguments if not a.startswith(f"--{name}=")]
    return kept + [f"--{name}={value}"]


def significant(value, digits):
    """value rounded to `digits` significant digits."""
    return float(f"{value:.{digits - 1}e}")


def digits_of(text):
    """The significant digits the guide's figure shows (5.0 has two)."""
    mantissa = text.replace("\u2212", "").replace("-", "").replace(" %", "").split("e")[0]
    return len(mantissa.replace(".", "").lstrip("0"))


def check_figure(what, quoted, actual):
    """A figure of the guide is the actual value rounded to the digits it shows."""
    if significant(actual, digits_of(quoted)) != number(quoted):
        fail(f"{what}: the guide says {quoted}, the program gives {actual:.6g}")


def check_printed(what, quoted, printed):
    """A figure of the guide is the very one the program prints."""
    if number(quoted) != float(printed) or quoted.replace("\u2212", "-") != printed:
        fail(f"{what}: the guide says {quoted}, the program prints {printed}")


def principal_and_l(state):
    """'3s' -> (3, 0)."""
    return int(state[:-1]), "spdf".index(state[-1])


def potential_three(atom):
    """The options of the guide's published set for an atom (its table)."""
    for row in table_after("the published sets for three atoms are"):
        if row[0] == atom:
            return ["levels", "--potential=3", f"--z={row[1]}", f"--h={row[2]}",
                    f"--d={row[3]}", f"--n={row[1]}"]
    raise SystemExit(f"no published set for {atom}")


def atom_options(name):
    if name == "hydrogen":
        return ["levels", "--potential=1"]
    return potential_three(name)


def state_options(atom, state):
    n, l = principal_and_l(state)
    return atom_options(atom) + [f"--l={l}", f"--count={n - l}"], n


def dialogue(answers):
    """The function of a dialogue session typed as `answers` (up to the radius;
    then the defaults, no file), as its export's (r, P) rows, origin first."""
    with tempfile.TemporaryDirectory() as work:
        keys = pathlib.Path(work, "keys.txt")
        typed = "\n".join(answers).replace("\u2212", "-")
        keys.write_text(typed + "\n\n\nx\n\n", encoding="ascii")
        subprocess.run([talvorin, "--display=none", f"--keys={keys}", "--export=function.csv"],
                       cwd=work, check=True)
        rows = list(csv.DictReader(io.StringIO(pathlib.Path(work, "function.csv").read_text(
            encoding="ascii"))))
    return [(float(row["r"]), float(row["P"])) for row in rows]


def grid_error():
    phrase = "On the radius 20, for hydrogen's 1s and sodium's 3s"
    hydrogen, sodium = commands_after(phrase)
    energies = sentence_with(r"\(`energy` is (\S+) for the 1s, (\S+) for the 3s")
    for row in table_after(phrase):
        points = row[0]
        for arguments, n, grid, error, energy in ((hydrogen, 1, row[1], row[2], energies[1]),
                                                  (sodium, 3, row[3], row[4], energies[2])):
            state = levels([a.replace("=P", f"={points}") for a in arguments])[n]
            what = f"n={n} on {points} points"
            check_printed(f"{what}, energy", energy, state["energy"])
            check_printed(f"{what}, grid_energy", grid, state["grid_energy"])
            check_figure(f"{what}, error", error,
                         abs(float(state["grid_energy"]) - float(state["energy"])))


def error_plot():
    committed = top / "docs/guide/grid-error.svg"
    if "(guide/grid-error.svg)" not in guide:
        fail("the guide does not show guide/grid-error.svg")
    with tempfile.TemporaryDirectory() as work:
        made = pathlib.Path(work, "grid-error.svg")
        subprocess.run([sys.executable, str(top / "tools/grid_error_plot"), talvorin, str(made)],
                       check=True)
        if made.read_bytes() != committed.read_bytes():
            fail("docs/guide/grid-error.svg differs from what tools/grid_error_plot makes; "
                 "run it again")


def mean_radii():
    for state, n, l, mean_r, closed_r, mean_r2, closed_r2 in table_after("| state | n | L | `mean_r`"):
        n, l = int(n), int(l)
        row = levels(["levels", "--potential=1", f"--l={l}", f"--count={n - l}"])[n]
        check_printed(f"{state} mean_r", mean_r, row["mean_r"])
        check_printed(f"{state} mean_r2", mean_r2, row["mean_r2"])
        if number(closed_r) != (3 * n * n - l * (l + 1)) / 2:
            fail(f"{state}: [3n² − L(L+1)]/2 is not {closed_r}")
        if number(closed_r2) != n * n * (5 * n * n + 1 - 3 * l * (l + 1)) / 2:
            fail(f"{state}: n²[5n² + 1 − 3L(L+1)]/2 is not {closed_r2}")


def atom_grids():
    for atom_state, points, radius, grid, off in table_after("| atom, state | points |"):
        atom, state = atom_state.split()
        arguments, n = state_options(atom, state)
        row = levels(arguments + [f"--points={points}", f"--rmax={radius}"])[n]
        what = f"{atom} {state} on {points} points and radius {radius}"
        check_printed(what, grid, row["grid_energy"])
        check_figure(f"{what}, % off", off,
                     100 * abs(float(row["grid_energy"]) / float(row["energy"]) - 1))


def outer_radius():
    for atom_state, radius, cut, uncut, shift in table_after("| state | `Rmax` | `energy` on `Rmax`"):
        atom, state = atom_state.split()
        arguments, n = state_options(atom, state)
        on_radius = levels(arguments + [f"--rmax={radius}"])[n]["energy"]
        without = levels(arguments)[n]["energy"]
        check_printed(f"{atom} {state} on radius {radius}", cut, on_radius)
        check_printed(f"{atom} {state} with no cut", uncut, without)
        check_figure(f"{atom} {state}, the cut's shift", shift,
                     abs(float(on_radius) - float(without)))


def velarquin():
    limit = sentence_with(r"`(talvorin levels --potential=2 [^`]*)` gives (\S+)\.")
    unscreened = levels(limit[1].split()[1:])[1]
    check_printed("potential 2 unscreened, 1s", limit[2], unscreened["energy"])
    charge = sentence_with(r"With Z = (\d+) the 1s lies at −(\S+)²/2 = (\S+) hartree")
    if float(charge[2]) != int(charge[1]) + 0.5:
        fail(f"the unscreened charge is Z + ½, not {charge[2]}")
    if number(charge[3]) != -float(charge[2]) ** 2 / 2 or float(unscreened["energy"]) != -3.5**2 / 2:
        fail(f"−{charge[2]}²/2 is not {charge[3]} or the program's {unscreened['energy']}")
    phrase = "then a prediction:"
    (command,) = commands_after(phrase)
    for state, energy, _ in table_after(phrase):
        n, l = principal_and_l(state)
        row = levels(with_option(with_option(command, "l", l), "count", n - l))[n]
        check_printed(f"potential 2 sodium set, {state}", energy, row["energy"])


def model():
    atoms = {"Na": "sodium", "K": "potassium"}
    for cells in table_after("| state | model E | model n*"):
        atom, state = cells[0].split()
        n = principal_and_l(state)[0]
        arguments, _ = state_options(atoms[atom], state)
        row = levels(arguments)[n]
        check_printed(f"{atom} {state} model", cells[1], row["energy"])
        for energy, effective, defect, source in ((float(row["energy"]), cells[2], cells[3], "model"),
                                                   (number(cells[4]), cells[5], cells[6], "measured")):
            n_star = 1 / math.sqrt(-2 * energy)
            check_figure(f"{atom} {state} {source} n*", effective, n_star)
            check_figure(f"{atom} {state} {source} delta", defect, n - n_star)


def digits():
    real = sentence_with(r"typed as −0\.45 is\s+stored as the nearest Real, (\S+);")[1]
    stored = struct.unpack("f", struct.pack("f", -0.45))[0]
    check_figure("−0.45 as a Real", real, stored)
    if digits_of(real) != 9:
        fail(f"{real} is not −0.45 with the 9 digits the explorer shows")
    quoted = sentence_with(r"(\S+) in the\s+explorer and in `levels`; the converged value is (\S+)\. "
                           r"They\s+differ by (\S+),")
    with tempfile.TemporaryDirectory() as work:
        keys = pathlib.Path(work, "keys.txt")
        keys.write_text("{Tab}{Tab}{Enter}{Esc}", encoding="ascii")
        subprocess.run([talvorin, "explore", *potential_three("sodium")[1:], "--points=4000",
                        "--rmax=20", "--display=none", f"--keys={keys}", "--export=3s.csv"],
                       cwd=work, check=True)
        marked = pathlib.Path(work, "3s.csv").read_text(encoding="ascii").splitlines()[1].split(",")[1]
    check_printed("the explorer's sodium 3s", quoted[1], marked)
    sodium = atom_options("sodium") + ["--l=0", "--count=3"]
    check_printed("levels' sodium 3s", quoted[1],
                  levels(sodium + ["--points=4000", "--rmax=20"])[3]["grid_energy"])
    check_printed("the converged sodium 3s", quoted[2],
                  levels(sodium + ["--rmax=20"])[3]["energy"])
    check_figure(f"{quoted[1]} against {quoted[2]}", quoted[3],
                 abs(number(quoted[1]) - number(quoted[2])))
    maximum = sentence_with(r"la funcion (\.\d+) en r= (\S+)` \(sodium's 3s on that grid\)")
    step = sentence_with(r"The step is 20/4001 ≈ (\S+) bohr, so the maximum lies at r = (\S+) ±")
    function = dialogue(["4000", "3", "11", "1.6644", "0.584", "11", "0", quoted[1], "20"])
    r_of_max, largest = max(function, key=lambda point: abs(point[1]))
    check_figure("the largest |P|", maximum[1], largest)
    check_figure("the radius of the largest |P|", maximum[2], r_of_max)
    check_figure("the step", step[1], function[1][0])
    check_figure("the radius of the maximum, to the step", step[2], r_of_max)


def origin():
    ending = sentence_with(r"at E = −0\.4 \(500 points, `Rmax` = 20\) P reaches about (\S+) at "
                           r"the origin, while its largest value is ([0-9.]+)\.")
    values = [p for _, p in dialogue(["", "1", "1", "0", "-0.4", "20"])[1:]]
    # P extrapolated to the origin from its first four points, as the
    # explorer's P(0).
    at_origin = 4 * values[0] - 6 * values[1] + 4 * values[2] - values[3]
    check_figure("P(0) at E = −0.4", ending[1], at_origin)
    check_figure("the largest |P| at E = −0.4", ending[2], max(abs(p) for p in values))
    peaks = sentence_with(r"hydrogen's 2s at r = (\S+) and its 3s at r = (\S+) bohr")
    hydrogen = levels(["levels", "--potential=1", "--l=0", "--count=3"])
    for n, quoted in ((2, peaks[1]), (3, peaks[2])):
        check_figure(f"r of the largest |P| of {n}s", quoted, float(hydrogen[n]["r_of_max"]))


def answers():
    text = re.sub(r"\s+", " ", guide.split("## Answers", 1)[1])
    grid_table = {row[0]: row for row in table_after("On the radius 20, for hydrogen's 1s")}
    if f"`levels` puts it at {grid_table['501'][1]}" not in text:
        fail("answer 1 does not quote the table's 501-point 1s")
    fourth = re.search(r"`levels` gives (\S+) for the 1s .*? and (\S+) for the 2s:", text)
    rows = levels(["levels", "--potential=1", "--l=0", "--count=2", "--points=500", "--rmax=25"])
    check_printed("answer 4, 1s", fourth[1], rows[1]["grid_energy"])
    check_printed("answer 4, 2s", fourth[2], rows[2]["grid_energy"])
    fifth = re.search(r"`levels` prints (\S+) and (\S+) for n = 3", text)
    third = levels(["levels", "--potential=1", "--l=1", "--count=2"])[3]
    check_printed("answer 5, mean_r", fifth[1], third["mean_r"])
    check_printed("answer 5, mean_r2", fifth[2], third["mean_r2"])
    sixth = re.search(r"and `levels` gives (\S+)\.", text)
    check_printed("answer 6", sixth[1], levels(["levels", "--potential=2", "--z=3", "--a=0.5",
                                                "--a1=0", "--a2=0", "--l=0", "--count=1"])[1]["energy"])
    atom_table = {(row[0], row[1]): row for row in table_after("| atom, state | points |")}
    seventh = re.search(r"The 4000-point answer, (\S+) \((\S+) % off the potential's own (\S+)\); "
                        r"on 500 points .*? at (\S+)\.", text)
    check_figure("answer 7, 4000 points", seventh[1], number(atom_table["sodium 3s", "4000"][3]))
    if seventh[2] != atom_table["sodium 3s", "4000"][4].replace(" %", ""):
        fail(f"answer 7's {seventh[2]} % is not the table's")
    check_figure("answer 7, the potential's", seventh[3],
                 float(levels(atom_options("sodium") + ["--l=0", "--count=3"])[3]["energy"]))
    check_figure("answer 7, 500 points", seventh[4], number(atom_table["sodium 3s", "500"][3]))
    eighth = re.search(r"\(the error (\S+) at 1001\).* move the energy by (\S+)\.", text)
    if (eighth[1], eighth[2]) != (grid_table["1001"][2], grid_table["16383"][2]):
        fail(f"answer 8's errors {eighth[1]}, {eighth[2]} are not the table's")
    model_table = {row[0]: row for row in table_after("| state | model E | model n*")}
    ninth = re.search(r"δ is (\S+) for the 3s and (\S+) for the 4s in the model \(measured (\S+) "
                      r"and (\S+)\)", text)
    if ninth.groups() != (model_table["Na 3s"][3], model_table["Na 4s"][3],
                          model_table["Na 3s"][6], model_table["Na 4s"][6]):
        fail(f"answer 9's quantum defects {ninth.groups()} are not the table's")



# The hartree in cm⁻¹ and the proton's mass in electron masses (CODATA 2018).
HARTREE_CM = 219474.6313632
PROTON_MASS = 1836.15267343
L_LETTERS = "spdf"


def spectrum(arguments):
    """`talvorin spectrum ARGUMENTS --format=json`, its numbers kept as the
    text printed: {"levels": {(n, l): level}, "lines": {(upper, lower): line}}."""
    arguments = [a for a in arguments if not a.startswith("--format")]
    run = subprocess.run([talvorin, *arguments, "--format=json"], capture_output=True,
                         text=True, encoding="utf-8")
    if run.returncode != 0:
        raise SystemExit(f"{arguments} failed: {run.stderr}")
    listing = json.loads(run.stdout, parse_float=str, parse_int=str)
    state = lambda s: (int(s["n"]), int(s["l"]))
    return {"levels": {state(level): level for level in listing["levels"]},
            "lines": {(state(line["upper"]), state(line["lower"])): line
                      for line in listing["lines"]}}


def named(state):
    """'3p' -> (3, 1), as the listing's keys."""
    return principal_and_l(state)


def line_of(listing, upper, lower):
    key = (named(upper), named(lower))
    if key not in listing["lines"]:
        raise SystemExit(f"the program lists no line {upper} → {lower}")
    return listing["lines"][key]


def scaled(text):
    """A figure written m·10^k as a float."""
    match = re.fullmatch(r"(\S+)·10(\S+)", text)
    if not match:
        return number(text)
    exponent = int(match[2].translate(str.maketrans("⁰¹²³⁴⁵⁶⁷⁸⁹⁻", "0123456789-")))
    return number(match[1]) * 10.0**exponent


def check_scaled(what, quoted, actual):
    """A figure m·10^k of the guide is actual rounded to the digits of m."""
    mantissa = re.fullmatch(r"(\S+?)(?:·10\S+)?", quoted)[1]
    if not math.isclose(significant(actual, digits_of(mantissa)), scaled(quoted), rel_tol=1e-12):
        fail(f"{what}: the guide says {quoted}, the program gives {actual:.8g}")


def rydberg_nm(rydberg_cm, lower_n, upper_n):
    return 1e7 / (rydberg_cm * (1 / lower_n**2 - 1 / upper_n**2))


def hydrogen_series():
    """Hydrogen's table of lines, the Rydberg formula, the finite mass."""
    phrase = "### Hydrogen: Lyman and Balmer"
    (command,) = commands_after(phrase)
    listing = spectrum(command)
    rydberg = number(sentence_with(r"R∞ = (\S+) cm⁻¹ \(half the hartree")[1])
    check_figure("R∞ as half the hartree", str(rydberg), HARTREE_CM / 2)
    for series, line, vacuum, air, formula in table_after(phrase):
        upper_n, lower_n = (int(x) for x in re.match(r"(\d+) → (\d+)", line).groups())
        if lower_n != {"Lyman": 1, "Balmer": 2}[series]:
            fail(f"{series} {line} does not end on n = {lower_n}")
        # Every pair of states with those n: one wavelength, since the
        # levels of one n share one energy.
        pairs = [(key, found) for key, found in listing["lines"].items()
                 if key[0][0] == upper_n and key[1][0] == lower_n]
        if not pairs:
            fail(f"the program lists no line {line}")
        for (upper, lower), found in pairs:
            what = f"{upper_n}{L_LETTERS[upper[1]]} → {lower_n}{L_LETTERS[lower[1]]}"
            check_printed(f"{what} in vacuum", vacuum, found["wavelength_vacuum_nm"])
            if air == "−":
                if found["wavelength_air_nm"] is not None:
                    fail(f"{what}: the guide gives no air wavelength, the program does")
            else:
                check_printed(f"{what} in air", air, found["wavelength_air_nm"])
        check_figure(f"{line} from the Rydberg formula", formula,
                     rydberg_nm(rydberg, lower_n, upper_n))
        check_figure(f"{line}: the program to the Rydberg column's digits", formula,
                     float(vacuum))
    finite = sentence_with(r"(\S+) × (\S+) = (\S+) nm; the last")
    balmer_air = table_after(phrase)[3][3]
    if finite[1] != balmer_air:
        fail(f"the finite-mass sum starts from {finite[1]}, not the table's {balmer_air}")
    check_figure("1 + m_e/m_p", finite[2], 1 + 1 / PROTON_MASS)
    check_figure("Balmer α with the reduced mass", finite[3], number(finite[1]) * number(finite[2]))
    measured = sentence_with(r"The measured Balmer α is (\S+) nm in air")[1]
    if abs(number(finite[3]) - number(measured)) > 0.011:
        fail(f"the reduced mass's {finite[3]} nm is not within 0.01 nm of the measured {measured}")
    shallower = sentence_with(r"level (\S+) % shallower and every wavelength (\S+) % longer")
    check_figure("the reduced mass's shift, %", shallower[1], 100 / PROTON_MASS)
    check_figure("the reduced mass's shift of λ, %", shallower[2], 100 / PROTON_MASS)


def hydrogen_rates():
    listing = spectrum(commands_after("### Hydrogen: Lyman and Balmer")[0])
    two_p = line_of(listing, "2p", "1s")
    rate = sentence_with(r"For 2p → 1s, R = 128√6/243 = (\S+) and A = (\S+) s⁻¹\. 2p has no")
    check_figure("128√6/243", rate[1], 128 * math.sqrt(6) / 243)
    check_printed("⟨2p|r|1s⟩", rate[1], two_p["radial_integral"])
    check_scaled("A(2p → 1s)", rate[2], float(two_p["A"]))
    lifetime = sentence_with(r"its\s+lifetime is τ = 1/A = (\S+) ns\.")[1]
    check_figure("τ(2p)", lifetime, 1e9 * float(listing["levels"][(2, 1)]["lifetime_s"]))
    nist = sentence_with(r"lists\s+A = (\S+) s⁻¹ \(τ = (\S+) ns\): the same rate times hydrogen's "
                         r"reduced\s+mass (\S+),")
    mass = sentence_with(r"For hydrogen μ = (\S+),")[1]
    if nist[3] != mass:
        fail(f"the reduced mass {nist[3]} is not the guide's μ = {mass}")
    check_figure("μ", mass, 1 / (1 + 1 / PROTON_MASS))
    check_scaled("A(2p → 1s) times μ", nist[1], float(two_p["A"]) / (1 + 1 / PROTON_MASS))
    check_figure("the NIST τ(2p)", nist[2], 1e9 / scaled(nist[1]))
    three = sentence_with(r"with A = (\S+) and (\S+) s⁻¹: branching ratios (\S+) and (\S+), "
                          r"and τ\(3p\) = (\S+) ns\.")
    to_1s, to_2s = line_of(listing, "3p", "1s"), line_of(listing, "3p", "2s")
    check_scaled("A(3p → 1s)", three[1], float(to_1s["A"]))
    check_scaled("A(3p → 2s)", three[2], float(to_2s["A"]))
    total = float(to_1s["A"]) + float(to_2s["A"])
    check_figure("branching 3p → 1s", three[3], float(to_1s["A"]) / total)
    check_figure("branching 3p → 2s", three[4], float(to_2s["A"]) / total)
    check_figure("τ(3p)", three[5], 1e9 * float(listing["levels"][(3, 1)]["lifetime_s"]))
    if significant(1e9 / total, 8) != number(three[5]):
        fail(f"τ(3p) = {three[5]} ns is not 1/ΣA")
    quoted_sum = sentence_with(r"f\(1s → np\) from\s+n = 2 to 20 add up to (\S+):")[1]
    (command,) = commands_after("p states up to 20p are listed by")
    sums = spectrum(command)
    wanted = [(n, 1) for n in range(2, 21)]
    missing = [n for n, l in wanted if ((n, l), (1, 0)) not in sums["lines"]]
    if missing:
        fail(f"the sum's command lists no np → 1s for n = {missing}")
    check_figure("Σ f(1s → np), n = 2 … 20", quoted_sum,
                 sum(float(sums["lines"][(state, (1, 0))]["f"]) for state in wanted
                     if (state, (1, 0)) in sums["lines"]))


def sodium_d_line():
    (command,) = commands_after("With the Green–Sellin–Zachor potential of sodium,")
    listing = spectrum(command)
    d_line = line_of(listing, "3p", "3s")
    model = sentence_with(r"the 3p → 3s line comes out at (\S+) nm in vacuum \((\S+) nm in air\), "
                          r"with\s+f = (\S+) and τ\(3p\) = (\S+) ns\.")
    check_figure("3p → 3s in vacuum", model[1], float(d_line["wavelength_vacuum_nm"]))
    check_figure("3p → 3s in air", model[2], float(d_line["wavelength_air_nm"]))
    check_figure("f(3s → 3p)", model[3], float(d_line["f"]))
    check_figure("τ(3p)", model[4], 1e9 * float(listing["levels"][(3, 1)]["lifetime_s"]))
    measured = sentence_with(r"The measured D lines lie at (\S+) and\s+(\S+) nm in air, and τ\(3p\) "
                             r"is (\S+) ns \((\S+) ns for the lower 3p level; the\s+NIST Atomic "
                             r"Spectra Database gives A = (\S+) and (\S+) s⁻¹\)")
    d2, d1 = number(measured[1]), number(measured[2])
    check_figure("τ(3p3/2) from the NIST rate", measured[3], 1e9 / scaled(measured[5]))
    check_figure("τ(3p1/2) from the NIST rate", measured[4], 1e9 / scaled(measured[6]))
    table = {row[0]: row for row in table_after("| state | model E | model n*")}
    levels_quoted = sentence_with(r"the model's 3s is (\S+) hartree against the measured (\S+), its"
                                  r"\s+3p (\S+) against (\S+) \(the weighted mean")
    for state, model_e, measured_e in (("3s", levels_quoted[1], levels_quoted[2]),
                                       ("3p", levels_quoted[3], levels_quoted[4])):
        check_figure(f"the model's {state}", model_e,
                     float(listing["levels"][named(state)]["energy"]))
        if measured_e != table[f"Na {state}"][4]:
            fail(f"the measured {state} {measured_e} is not the table's {table['Na ' + state][4]}")
    model_gap = float(d_line["energy"])
    measured_gap = number(levels_quoted[4]) - number(levels_quoted[2])
    measured_vacuum = 1e7 / (measured_gap * HARTREE_CM)
    # Air's index at 589 nm as the program's own at 545 nm: the two differ by
    # a ten-millionth, below the digits quoted.
    index = float(d_line["wavelength_vacuum_nm"]) / float(d_line["wavelength_air_nm"])
    blue = sentence_with(r"the line\s+is (\S+) % too blue: the measured levels' gap gives (\S+) nm in "
                         r"air, between\s+the two D lines")
    check_figure("how much too blue, %", blue[1],
                 100 * (1 - float(d_line["wavelength_vacuum_nm"]) / measured_vacuum))
    check_figure("the measured levels' line in air", blue[2], measured_vacuum / index)
    if not d2 < number(blue[2]) < d1:
        fail(f"{blue[2]} nm does not lie between the D lines {d2} and {d1}")
    strengths = sentence_with(r"and f, (\S+), is close to the atom's (\S+) \(the NIST rates' f of\s+"
                              r"D2 and D1, (\S+) and (\S+), added\), so the model's ΔE, (\S+) % too "
                              r"large,\s+squared makes A (\S+) % too large, and τ\(3p\) too short by "
                              r"as much: (\S+)/(\S+)\s+= (\S+)\.")
    if strengths[1] != model[3]:
        fail(f"f {strengths[1]} is not the model's {model[3]} quoted before")
    # f of absorption from the emission rate: f = (g_upper/g_lower)·A·λ²·ε0·m_e·c/(2π·e²),
    # 1.4992e-14 with λ in nm; 3p3/2 has 4 states, 3p1/2 and 3s 2.
    for quoted, rate, air_nm, weight in ((strengths[3], measured[5], d2, 2),
                                         (strengths[4], measured[6], d1, 1)):
        check_figure(f"f of the D line at {air_nm} nm", quoted,
                     1.49919e-14 * weight * scaled(rate) * (air_nm * index) ** 2)
    check_figure("the atom's f", strengths[2], number(strengths[3]) + number(strengths[4]))
    check_figure("ΔE too large, %", strengths[5], 100 * (model_gap / measured_gap - 1))
    check_figure("A too large, %", strengths[6], 100 * ((model_gap / measured_gap) ** 2 - 1))
    if (strengths[7], strengths[8]) != (measured[3], model[4]):
        fail(f"{strengths[7]}/{strengths[8]} are not the lifetimes quoted")
    check_figure("the lifetimes' ratio", strengths[9], number(strengths[7]) / number(strengths[8]))
    miss = sentence_with(r"the (\d+) nm miss")[1]
    check_figure("the miss, nm", miss, measured_vacuum - float(d_line["wavelength_vacuum_nm"]))
    split = sentence_with(r"D1 and D2, (\S+) nm apart")[1]
    check_figure("the D lines' split", split, d1 - d2)


def sodium_defects():
    (command,) = commands_after("With the Green–Sellin–Zachor potential of sodium,")
    listing = spectrum(command)
    table = {row[0]: row for row in table_after("| state | model E | model n*")}
    for series, lowest, tenth, measured in table_after("| series | δ, lowest level"):
        l = L_LETTERS.index(series)
        value, state = re.fullmatch(r"(\S+) \((\w+)\)", lowest).groups()
        lowest_n = min(n for n, level_l in listing["levels"] if level_l == l and
                       any(upper == (n, l) or lower == (n, l) for upper, lower in listing["lines"]))
        if named(state) != (lowest_n, l):
            fail(f"the lowest {series} level with a line is {lowest_n}{series}, not {state}")
        check_figure(f"δ({state})", value, float(listing["levels"][named(state)]["quantum_defect"]))
        check_figure(f"δ(10{series})", tenth, float(listing["levels"][(10, l)]["quantum_defect"]))
        measured_value, measured_state = re.fullmatch(r"(\S+) \((\w+)\)", measured).groups()
        if measured_state != state:
            fail(f"the measured {measured_state} is not the model's {state}")
        if f"Na {state}" in table:
            if measured_value != table[f"Na {state}"][6]:
                fail(f"the measured δ({state}) {measured_value} is not the model table's "
                     f"{table['Na ' + state][6]}")
        elif abs(number(measured_value)) >= 0.005:
            fail(f"the measured δ({state}) {measured_value} has no level in the model table")


def spectrum_answers():
    text = re.sub(r"\s+", " ", guide.split("## Answers", 1)[1])
    rydberg = number(sentence_with(r"R∞ = (\S+) cm⁻¹ \(half the hartree")[1])
    hydrogen = spectrum(commands_after("### Hydrogen: Lyman and Balmer")[0])
    tenth = re.search(r"For Lyman α, 1/λ = R∞·\(1 − 1/4\) = (\S+) cm⁻¹, λ = (\S+) nm; for Balmer "
                      r"α, 1/λ = R∞·\(1/4 − 1/9\) = (\S+) cm⁻¹, λ = (\S+) nm: the program's (\S+) "
                      r"and (\S+) to", text)
    check_figure("answer 10, Lyman α's wavenumber", tenth[1], rydberg * 3 / 4)
    check_figure("answer 10, Lyman α", tenth[2], rydberg_nm(rydberg, 1, 2))
    check_figure("answer 10, Balmer α's wavenumber", tenth[3], rydberg * 5 / 36)
    check_figure("answer 10, Balmer α", tenth[4], rydberg_nm(rydberg, 2, 3))
    check_printed("answer 10, the program's Lyman α", tenth[5],
                  line_of(hydrogen, "2p", "1s")["wavelength_vacuum_nm"])
    check_printed("answer 10, the program's Balmer α", tenth[6],
                  line_of(hydrogen, "3p", "2s")["wavelength_vacuum_nm"])
    for quoted, program in ((tenth[2], tenth[5]), (tenth[4], tenth[6])):
        check_figure("answer 10, the program to the formula's digits", quoted, number(program))
    helium = spectrum(with_option(commands_after("### Hydrogen: Lyman and Balmer")[0], "z", 2))
    quarter = re.search(r"\(Lyman α (\S+) nm\)", text)[1]
    check_printed("answer 10, He⁺ Lyman α", quarter, line_of(helium, "2p", "1s")["wavelength_vacuum_nm"])
    for key, line in hydrogen["lines"].items():
        ion = helium["lines"].get(key)
        if ion is None:
            fail(f"He⁺ has no line {key}")
            continue
        for name, factor, tolerance in (("wavelength_vacuum_nm", 0.25, 1e-8), ("f", 1, 1e-7),
                                        ("A", 16, 1e-7)):
            if not math.isclose(float(ion[name]), factor * float(line[name]), rel_tol=tolerance):
                fail(f"He⁺ {key} {name} is not {factor} times hydrogen's")
    sodium = spectrum(commands_after("With the Green–Sellin–Zachor potential of sodium,")[0])
    eleventh = re.search(r"from (\S+) and (\S+) nm, shorter and shorter towards the series' limit "
                         r"at (\S+) nm: .*?\(([0-9.]+) nm\) and np → 4s from 8p up \(from (\S+) nm "
                         r"towards the limit at (\S+) nm\)\..*?4s → 3p is already at (\S+) nm\.", text)
    for quoted, (upper, lower) in ((eleventh[1], ("5s", "3p")), (eleventh[2], ("4d", "3p")),
                                   (eleventh[4], ("3p", "3s")), (eleventh[5], ("8p", "4s")),
                                   (eleventh[7], ("4s", "3p"))):
        check_figure(f"answer 11, {upper} → {lower}", quoted,
                     float(line_of(sodium, upper, lower)["wavelength_vacuum_nm"]))
    for quoted, lower in ((eleventh[3], "3p"), (eleventh[6], "4s")):
        binding = -float(sodium["levels"][named(lower)]["energy"])
        check_figure(f"answer 11, the limit of the series to {lower}", quoted,
                     1e7 / (binding * HARTREE_CM))
    visible = {key for key, line in sodium["lines"].items()
               if 380 <= float(line["wavelength_vacuum_nm"]) <= 750}
    said = ({(named(f"{n}s"), (3, 1)) for n in range(5, 11)} |
            {(named(f"{n}d"), (3, 1)) for n in range(4, 13)} | {((3, 1), (3, 0))} |
            {(named(f"{n}p"), (4, 0)) for n in range(8, 12)})
    if visible != said:
        fail(f"answer 11's visible lines are not the program's: {sorted(visible ^ said)}")
    twelfth = re.search(r"Potassium's model gives δ = (\S+) for the 4s, (\S+) for the 4p and (\S+) "
                        r"for the 3d, against sodium's (\S+), (\S+) and (\S+)\.", text)
    command = re.search(r"Compute δ for potassium \(`(talvorin spectrum [^`]*)`\)",
                        re.sub(r"\s+", " ", guide))[1].split()[1:]
    potassium = spectrum(command)
    for quoted, state, atom in ((twelfth[1], "4s", potassium), (twelfth[2], "4p", potassium),
                                (twelfth[3], "3d", potassium), (twelfth[4], "3s", sodium),
                                (twelfth[5], "3p", sodium), (twelfth[6], "3d", sodium)):
        check_figure(f"answer 12, δ({state})", quoted,
                     float(atom["levels"][named(state)]["quantum_defect"]))


def spectrum_chapter():
    if "(guide/spectrum-sodium.png)" not in guide:
        fail("the guide does not show guide/spectrum-sodium.png")
    hydrogen_series()
    hydrogen_rates()
    sodium_d_line()
    sodium_defects()
    spectrum_answers()


def readme_spectrum():
    """The README's spectrum section: sodium's defects, line and lifetime."""
    readme = re.sub(r"\s+", " ", (top / "README.md").read_text(encoding="utf-8"))
    section = readme.split("## The spectrum: `talvorin spectrum`", 1)[1].split("## ", 1)[0]
    case = re.search(r"Sodium \(`(--potential=3 [^`]*)`\): quantum defects δs = (\S+), δp = (\S+), "
                     r"δd = (\S+), δf = (\S+); the 3p–3s line at (\S+) nm \(vacuum\)", section)
    if not case:
        raise SystemExit("the README's spectrum section has no sodium figures")
    sodium = spectrum(["spectrum", *case[1].split()])
    for quoted, state in zip(case.groups()[1:5], ("3s", "3p", "3d", "4f")):
        check_figure(f"README δ({state})", quoted,
                     float(sodium["levels"][named(state)]["quantum_defect"]))
    check_figure("README 3p–3s", case[6], float(line_of(sodium, "3p", "3s")["wavelength_vacuum_nm"]))
    lifetime = re.search(r"sodium 3p: (\S+) ns in this model", section)[1]
    check_figure("README τ(3p)", lifetime, 1e9 * float(sodium["levels"][(3, 1)]["lifetime_s"]))


def handed_to_dialogue(options, keys):
    """The grid and energy the explorer's C hands to the dialogue after
    `keys`: (Rmax, points, E) as the dialogue's results file writes them."""
    with tempfile.TemporaryDirectory() as work:
        script = pathlib.Path(work, "keys.txt")
        script.write_text(keys + "C\n\nx\nhanded.txt\n", encoding="ascii")
        subprocess.run([talvorin, "explore", *options, "--display=none", f"--keys={script}"],
                       cwd=work, check=True)
        results = pathlib.Path(work, "handed.txt").read_bytes().decode("latin-1")
    radius = re.search(r"Radio m.ximo de c.lculo= (\S+)", results)[1]
    points = re.search(r"en (\d+)\s+puntos", results)[1]
    energy = re.search(r"Energia E=(\S+)", results)[1]
    return float(radius), int(points), float(energy)


def explorer_chapter():
    grids = sentence_with(r"sodium gets `Rmax` = (\d+) and (\d+) points \(3s, 4s and 5s\), "
                          r"potassium `Rmax` = (\d+) and (\d+) points")
    for atom, radius, points in (("sodium", grids[1], grids[2]), ("potassium", grids[3], grids[4])):
        handed = handed_to_dialogue(potential_three(atom)[1:], "")
        if (handed[0], handed[1]) != (float(radius), int(points)):
            fail(f"{atom}'s default grid: the guide says Rmax {radius} and {points} points, "
                 f"the explorer hands on Rmax {handed[0]:g} and {handed[1]} points")
    start = sentence_with(r"at 1\.1 times the 3s energy: E = (\S+), with 2 nodes")
    on_guide_grid = [*potential_three("sodium")[1:], "--points=4000", "--rmax=20"]
    check_figure("the explorer's start on the sodium grid (to the dialogue's 7 digits)",
                 str(significant(number(start[1]), 7)), handed_to_dialogue(on_guide_grid, "")[2])
    converged = float(levels(["levels", *potential_three("sodium")[1:], "--l=0"])[3]["energy"])
    as_real = struct.unpack("<f", struct.pack("<f", 1.1 * converged))[0]
    check_figure("the start is the Real of 1.1 times the 3s energy", start[1], as_real)
    steps = sentence_with(r"above, at E = (\S+), `P\(0\)=\S+ and 2 nodes; below, at (\S+), ")
    for keys, quoted in (("{Tab}{Enter}{Up}", steps[1]), ("{Tab}{Enter}{Down}", steps[2])):
        check_figure(f"hydrogen's 2s and {keys} (to the dialogue's 7 digits)",
                     str(significant(number(quoted), 7)),
                     handed_to_dialogue(["--potential=1"], keys)[2])
    tab = sentence_with(r"Press Tab: E goes up to the 3s, to its grid eigenvalue (\S+), ")
    with tempfile.TemporaryDirectory() as work:
        script = pathlib.Path(work, "keys.txt")
        script.write_text("{Tab}{Enter}{Esc}", encoding="ascii")
        subprocess.run([talvorin, "explore", *on_guide_grid, "--display=none", f"--keys={script}",
                        "--export=3s.csv"], cwd=work, check=True)
        rows = list(csv.DictReader(io.StringIO(pathlib.Path(work, "3s.csv").read_text(
            encoding="ascii"))))
    check_printed("the 3s one Tab and Enter mark", tab[1], rows[0]["E"])
    # The command line O writes after Tab and Up, as the guide prints it.
    reopening = sentence_with(r"here after Tab and Up (talvorin explore (?:--\S+ ?)+)")
    with tempfile.TemporaryDirectory() as work:
        script = pathlib.Path(work, "keys.txt")
        script.write_text("{Tab}{Up}O{Esc}", encoding="ascii")
        written = subprocess.run([talvorin, "explore", *on_guide_grid, "--display=none",
                                  f"--keys={script}"], cwd=work, check=True,
                                 capture_output=True, text=True).stderr.strip()
    if written != reopening[1].strip():
        fail(f"O after Tab and Up: the guide says {reopening[1]!r}, the explorer writes {written!r}")


scenarios = {"grid-error": grid_error, "error-plot": error_plot, "mean-radii": mean_radii,
             "atom-grids": atom_grids, "outer-radius": outer_radius, "velarquin": velarquin,
             "model": model, "digits": digits, "origin": origin, "answers": answers,
             "spectrum": spectrum_chapter, "readme-spectrum": readme_spectrum,
             "explorer": explorer_chapter}
if scenario not in scenarios:
    sys.exit(f"unknown scenario {scenario}")
scenarios[scenario]()
if failures:
    sys.exit(1)
print(f"passed: {scenario}")
