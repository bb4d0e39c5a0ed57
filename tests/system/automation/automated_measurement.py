"""A full automated measurement over D-Bus: the corvane program runs headless against one emulated
board holding a 25-ohm series resistor; a client sets the plan, chooses the USB interface through a
configuration file, loads a calibration of the simulated test set (made beforehand by corvane-simcal),
selects the reflection mode, scans once, waits for the completion signal, reads S11 and the
frequencies, checks S11 against the resistor's closed form and saves a two-port Touchstone file.
Run inside dbus-run-session; exits 77 (skipped) without python3-dbus.
"""

import argparse
import math
import os
import subprocess
import sys
import tempfile
import time

SKIP = 77
SERVICE = "org.kelsworth.Corvane"
OBJECT = "/Document"
INTERFACE = "org.kelsworth.Corvane.Document"
S11_REAL = 21         # display quantity S11 Real
S11_IMAG = 22         # display quantity S11 Imag
REFLECTION = 2        # instrument mode: reflection
DEVICE = "series-r:25"
# A series resistor R on the reflection port of a Z0 system: S11 = R / (R + 2 Z0) = 25 / 125, real.
S11_EXPECTED = complex(25.0 / (25.0 + 2 * 50.0), 0.0)
TOLERANCE = 1e-4
STEPS = 20
START, STOP = 1e6, 20e6
COMPLETION = (0x8001, 17, 5, 6)  # message, window, wParam, lParam the client names

try:
    import dbus
    import dbus.mainloop.glib
    from gi.repository import GLib
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(SKIP)


def fail(message, program=None):
    print(f"FAIL: {message}")
    if program is not None and program.poll() is None:
        program.terminate()
    if program is not None:
        out, _ = program.communicate(timeout=10)
        print("--- program output ---")
        print(out.decode(errors="replace")[-4000:])
    sys.exit(1)


def wait_for_service(bus, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if bus.name_has_owner(SERVICE):
            return True
        time.sleep(0.1)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--simcal", required=True)
    args = parser.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("skipped: no session bus")
        return SKIP

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    root = tempfile.mkdtemp(prefix="corvane-automation-")
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "CORVANE_SIM": DEVICE,
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_RUNTIME_DIR": root,
    })
    # The calibration of the test set the program will see, made as scripts/run makes it.
    calibration = os.path.join(root, "simulated.Corvane.cal")
    made = subprocess.run([args.simcal, calibration], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=180)
    if made.returncode != 0 or not os.path.isfile(calibration):
        print(made.stdout.decode(errors="replace")[-4000:])
        fail(f"corvane-simcal answered {made.returncode}")
    program = subprocess.Popen([args.program, "--automation"], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    try:
        return measure(bus, program, root, calibration)
    except dbus.DBusException as error:
        fail(f"D-Bus call failed: {error.get_dbus_name()}", program)


def measure(bus, program, root, calibration):
    if not wait_for_service(bus, 120):
        fail("the program did not take its bus name", program)
    doc = dbus.Interface(bus.get_object(SERVICE, OBJECT), INTERFACE)
    props = dbus.Interface(bus.get_object(SERVICE, OBJECT), "org.freedesktop.DBus.Properties")

    completions = []
    loop = GLib.MainLoop()

    def on_completion(message, window, wparam, lparam):
        completions.append((int(message), int(window), int(wparam), int(lparam)))
        loop.quit()

    bus.add_signal_receiver(on_completion, signal_name="AutomationCompletion", dbus_interface=INTERFACE,
                            path=OBJECT)

    # The plan first: it is shown in the scan bar, which every later member reads back.
    expect(doc.ScanFreqs(START, STOP, 1), 0, "ScanFreqs", program)
    expect(doc.ScanFreqs(STOP, START, 1), 4, "ScanFreqs reversed", program)
    # The interface type has no member of its own: the client loads it with a configuration file.
    config = os.path.join(root, "plan.txt")
    with open(config, "w") as f:
        f.write("[Setup]\r\nInterface Type ID=1\r\nInstrument Mode=4\r\nTrace Average=1\r\n")
    expect(doc.LoadConfiguration(config), 0, "LoadConfiguration", program)
    props.Set(INTERFACE, "ScanPoints", dbus.Int32(STEPS))
    expect(props.Get(INTERFACE, "ScanPoints"), STEPS, "ScanPoints", program)
    try:
        props.Set(INTERFACE, "ScanPoints", dbus.Int32(100000))
        fail("a plan of 100000 steps was taken", program)
    except dbus.DBusException as refused:
        if refused.get_dbus_name() != "org.kelsworth.Corvane.Error.Refused":
            fail(f"unexpected refusal {refused.get_dbus_name()}", program)
    result, plan = doc.GetDoubleArray(0, 0, 9)
    expect(result, 0, "GetDoubleArray plan", program)
    if (plan[0], plan[1]) != (START, STOP):
        fail(f"scan plan {plan[0]}..{plan[1]}", program)

    # A reflection scan needs a calibration in memory: the client loads the one made for this test set.
    expect(doc.LoadCalibration(calibration), 0, "LoadCalibration", program)
    expect(doc.LoadCalibration(os.path.join(root, "missing.Corvane.cal")), 1, "LoadCalibration of no file",
           program)
    props.Set(INTERFACE, "InstrumentMode", dbus.Int32(REFLECTION))
    expect(int(props.Get(INTERFACE, "InstrumentMode")) & 15, REFLECTION, "InstrumentMode", program)
    result, plan = doc.GetDoubleArray(0, 0, 9)
    expect(result, 0, "GetDoubleArray plan after the calibration", program)
    if (plan[0], plan[1]) != (START, STOP):
        fail(f"scan plan after the calibration {plan[0]}..{plan[1]}", program)

    expect(doc.SingleScan(*COMPLETION), 0, "SingleScan", program)
    GLib.timeout_add_seconds(120, loop.quit)
    loop.run()
    if completions != [COMPLETION]:
        fail(f"completion signals {completions}", program)

    result, freqs, s11_real = doc.GetScanData(0, STEPS, -1, S11_REAL)
    expect(result, 0, "GetScanData", program)
    if len(freqs) != STEPS + 1 or len(s11_real) != STEPS + 1:
        fail(f"{len(freqs)} frequencies and {len(s11_real)} values", program)
    step = (STOP - START) / STEPS
    for i, f in enumerate(freqs):
        if abs(f - (START + i * step)) > 1e-3:
            fail(f"frequency {i} is {f}", program)
    result, again, s11_imag = doc.GetScanData(0, STEPS, S11_REAL, S11_IMAG)
    expect(result, 0, "GetScanData S11", program)
    if len(again) != STEPS + 1 or len(s11_imag) != STEPS + 1:
        fail(f"{len(again)} real and {len(s11_imag)} imaginary parts", program)
    # Calibrated, the reading is the resistor itself, the same at every frequency.
    for i in range(STEPS + 1):
        s11 = complex(float(s11_real[i]), float(s11_imag[i]))
        if float(again[i]) != float(s11_real[i]):
            fail(f"S11 real part {i} read twice: {float(s11_real[i])} and {float(again[i])}", program)
        if not (math.isfinite(s11.real) and math.isfinite(s11.imag)) or abs(s11 - S11_EXPECTED) > TOLERANCE:
            fail(f"S11 at {float(freqs[i])} Hz is {s11}, expected {S11_EXPECTED}", program)
    expect(doc.GetScanData(0, STEPS + 1, -1, S11_REAL)[0], 1, "GetScanData past the scan", program)

    touchstone = os.path.join(root, "measured.s2p")
    expect(doc.SaveTraceData(touchstone), 0, "SaveTraceData", program)
    with open(touchstone, "rb") as f:
        lines = [l for l in f.read().split(b"\r\n") if l and not l.startswith(b"!")]
    if not lines or not lines[0].startswith(b"#") or len(lines) != STEPS + 2:
        fail(f"Touchstone file of {len(lines)} lines: {lines[:2]}", program)

    program.terminate()
    program.wait(timeout=30)
    print("automated measurement passed")
    return 0


def expect(value, wanted, what, program):
    if int(value) != wanted:
        fail(f"{what} answered {int(value)}, expected {wanted}", program)


if __name__ == "__main__":
    sys.exit(main())
