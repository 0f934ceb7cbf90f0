#!/usr/bin/python3
"""The web build in a real browser: headless Chromium driven through chromedriver.

    python3 tests/web/test_web.py --site build/web/hosts/web/site \
        --desktop build/release/hosts/desktop/mediplume [--shots DIR]

The page loads and shows the title, fingers play from the title into the ear surgery, the built-in
player finishes every surgery the game has built to its stamped report card, the store outlives a
reload and a closed tab (and a refused write loses nothing), and the same seed and input end in the
same state as the desktop's headless run. Canvas screenshots go to --shots.

Skipped, with the reason printed, where Chromium, chromedriver or Selenium is missing, except under
CI (CI=true), where that is a failure.
"""
import argparse
import base64
import functools
import http.server
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

try:
    from PIL import Image, ImageChops, ImageStat
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.remote.command import Command

    MISSING = None
except ImportError as error:  # Debian's python3-selenium and python3-pil
    MISSING = "a Python module is missing (%s)" % error

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
DESIGN_W, DESIGN_H = 1024, 768
SURGERIES = ["ear", "mouth", "eye", "nose"]  # the chooser's buildings 1 to 4
# Floats in the browser's dump may differ from the desktop's by this much (points, seconds,
# degrees, scales), as their maths libraries round differently; everything else must be equal.
FLOAT_TOLERANCE = 1e-4

ARGS = None  # the command line, set in main()


# --- The site, served on this machine only ---


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


class Site:
    """The web build's folder on an ephemeral port of 127.0.0.1, with test scripts beside it."""

    def __init__(self, folder):
        self.extra = tempfile.mkdtemp(prefix="mediplume-web-site-")
        for name in os.listdir(folder):
            os.symlink(os.path.join(os.path.abspath(folder), name), os.path.join(self.extra, name))
        handler = functools.partial(QuietHandler, directory=self.extra)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def add(self, name, text):
        with open(os.path.join(self.extra, name), "w", encoding="utf-8") as out:
            out.write(text)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.extra, ignore_errors=True)


# --- The browser ---


def chromium_options(profile, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in [
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile,
        # WebGL on the CPU: the page is our own, so software WebGL's lower guard is acceptable.
        "--enable-unsafe-swiftshader",
        # Nothing but this machine: a tab opened for the store page resolves no outside name.
        "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
        "--window-size=1280,1024",
    ]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.add_experimental_option(
        "prefs", {"download.default_directory": downloads, "download.prompt_for_download": False}
    )
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return options


class Browser:
    """One Chromium with its own new profile; pages of the site are opened in it."""

    def __init__(self, site):
        self.site = site
        self.profile = tempfile.mkdtemp(prefix="mediplume-web-profile-")
        self.downloads = tempfile.mkdtemp(prefix="mediplume-web-downloads-")
        self.driver = webdriver.Chrome(
            service=Service(CHROMEDRIVER), options=chromium_options(self.profile, self.downloads)
        )
        self.driver.set_script_timeout(30)
        self.logs = []

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)

    def open(self, query=""):
        self.driver.get(self.site.url + query)
        self.wait(lambda: self.js("return window.mediplume && (window.mediplume.firstFrameMs !== null || window.mediplume.problem !== null)"), 60, "the first frame")
        problem = self.js("return window.mediplume.problem")
        if problem:
            raise AssertionError("the page could not start: " + problem)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, condition, seconds, what):
        end = time.monotonic() + seconds
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError("waited %g s for %s" % (seconds, what))
            time.sleep(0.05)

    def dump(self):
        return self.js("return window.mediplume.dump()")

    def console(self):
        self.logs += [entry["message"] for entry in self.driver.get_log("browser")]
        return self.logs

    # Design points (x right, y up) to the page's pixels over the canvas.
    def page_point(self, point):
        box = self.js("var r = document.getElementById('game').getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height];")
        return (
            int(round(box[0] + point[0] * box[2] / DESIGN_W)),
            int(round(box[1] + (DESIGN_H - point[1]) * box[3] / DESIGN_H)),
        )

    def fingers(self, *tracks):
        """Several pointers at once: each track is (kind, [step, ...]) where a step is
        ("down", point), ("move", point), ("up",) or ("pause", seconds); the tracks run in step."""
        devices = []
        for number, (kind, steps) in enumerate(tracks):
            actions = []
            for step in steps:
                if step[0] in ("down", "move"):
                    x, y = self.page_point(step[1])
                    actions.append({"type": "pointerMove", "duration": 0, "x": x, "y": y, "origin": "viewport"})
                    actions.append({"type": "pointerDown", "button": 0} if step[0] == "down" else {"type": "pause", "duration": 0})
                elif step[0] == "up":
                    actions += [{"type": "pointerUp", "button": 0}, {"type": "pause", "duration": 0}]
                else:
                    actions += [{"type": "pause", "duration": int(step[1] * 1000)}, {"type": "pause", "duration": 0}]
            devices.append({"type": "pointer", "id": "%s%d" % (kind, number), "parameters": {"pointerType": kind}, "actions": actions})
        self.driver.execute(Command.W3C_ACTIONS, {"actions": devices})

    def tap(self, point, kind="touch"):
        self.fingers((kind, [("down", point), ("pause", 0.05), ("up",)]))

    def screenshot(self, name):
        """The canvas as the page shows it, saved under --shots; returns the PNG's bytes."""
        png = self.driver.find_element("id", "game").screenshot_as_png
        os.makedirs(ARGS.shots, exist_ok=True)
        with open(os.path.join(ARGS.shots, name), "wb") as out:
            out.write(png)
        return png


# --- Reading dumps ---


def nodes(tree):
    yield tree
    for child in tree.get("children", []):
        yield from nodes(child)


def find(dump_or_node, **wanted):
    """The first node in drawing order, in a dump's tree or under a node, with all the wanted fields
    (image, class, placeholder, ...)."""
    for node in nodes(dump_or_node.get("tree", dump_or_node)):
        if all(node.get(key) == value for key, value in wanted.items()):
            return node
    return None


def with_text(node, start):
    return next((n for n in nodes(node) if n.get("text", "").startswith(start)), None)


ONES = "zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen".split()
TENS = "_ _ twenty thirty forty fifty sixty seventy eighty ninety".split()


def number_in_words(text):
    """0-99 from English words, as the parental gate writes them: "seven", "forty", "seventy-three"."""
    tens, _, ones = text.partition("-")
    if tens in TENS:
        return TENS.index(tens) * 10 + (ONES.index(ones) if ones else 0)
    return ONES.index(text)


def centre(node):
    x, y, w, h = node["world"]
    return (x + w / 2, y + h / 2)


def settled(dump, node):
    return dump["dispatcher_enabled"] and not dump["transitioning"] and node is not None and node["actions"] == 0


def numbers(value):
    """Every number in a dump, in order."""
    if isinstance(value, dict):
        for key in sorted(value):
            yield from numbers(value[key])
    elif isinstance(value, list):
        for item in value:
            yield from numbers(item)
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        yield value


def differences(web, desktop, path=""):
    """Where two dumps differ: floats by more than FLOAT_TOLERANCE, anything else at all."""
    out = []
    if isinstance(web, dict) and isinstance(desktop, dict):
        for key in sorted(set(web) | set(desktop)):
            if key not in web or key not in desktop:
                out.append("%s/%s: only in the %s" % (path, key, "browser" if key in web else "desktop"))
            else:
                out += differences(web[key], desktop[key], path + "/" + key)
    elif isinstance(web, list) and isinstance(desktop, list):
        if len(web) != len(desktop):
            out.append("%s: %d items in the browser, %d on the desktop" % (path, len(web), len(desktop)))
        for i, (a, b) in enumerate(zip(web, desktop)):
            out += differences(a, b, "%s[%d]" % (path, i))
    elif (
        isinstance(web, (int, float)) and isinstance(desktop, (int, float))
        and not isinstance(web, bool) and not isinstance(desktop, bool)
        and (isinstance(web, float) or isinstance(desktop, float))
    ):
        if not math.isclose(web, desktop, rel_tol=1e-6, abs_tol=FLOAT_TOLERANCE):
            out.append("%s: %r in the browser, %r on the desktop" % (path, web, desktop))
    elif web != desktop:
        out.append("%s: %r in the browser, %r on the desktop" % (path, web, desktop))
    return out


def picture(png):
    return Image.open(io.BytesIO(png)).convert("RGB")


def colours(image):
    return len(image.getcolors(maxcolors=1 << 24))


def mean_difference(a, b):
    """How far apart two pictures are: the mean difference of their channels, 0 to 255."""
    if a.size != b.size:
        b = b.resize(a.size)
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


# --- The tests ---


class WebTestCase(unittest.TestCase):
    site = None

    @classmethod
    def setUpClass(cls):
        if MISSING:
            raise unittest.SkipTest(MISSING)
        cls.site = Site(ARGS.site)

    @classmethod
    def tearDownClass(cls):
        if cls.site:
            cls.site.close()

    def setUp(self):
        self.browser = Browser(self.site)

    def tearDown(self):
        self.browser.close()

    def answer_parental_gate(self, errand):
        """Reads the gate that `errand` opened, and presses the sum's answer, as a grown-up would."""
        b = self.browser

        def gate():
            d = b.dump()
            g = find(d, **{"class": "Parental_Gate"})
            question = g and with_text(g, "What is ")
            return question and settled(d, g) and all(n["actions"] == 0 for n in nodes(g)) and (g, question)

        g, question = b.wait(gate, 10, "the parental gate before " + errand)
        first, second = question["text"][len("What is "):-1].split(" plus ")
        answer = str(number_in_words(first) + number_in_words(second))
        for typed, digit in enumerate(answer):
            b.tap(centre(find(g, image="Gate_Number_%s.png" % digit)))
            if typed == 0:
                b.wait(lambda: (find(b.dump(), **{"class": "Parental_Gate"}) is None
                                or with_text(find(b.dump(), **{"class": "Parental_Gate"}), digit + " ")), 5, "the first digit")
        b.wait(lambda: find(b.dump(), **{"class": "Parental_Gate"}) is None, 10, "the gate to let the grown-up through")

    def run_headless(self, query, seconds=900):
        """A headless run to its end: the final dump, its status and the wall time it played."""
        b = self.browser
        b.open("?headless&" + query)
        b.wait(lambda: b.js("return window.mediplume.finishedStatus !== null"), seconds, "the headless run to end")
        status, started, ended = b.js(
            "return [window.mediplume.finishedStatus, window.mediplume.firstFrameMs, performance.now()]"
        )
        return b.dump(), status, (ended - started) / 1000.0


class PageTest(WebTestCase):
    def test_the_page_loads_and_shows_the_title(self):
        b = self.browser
        b.open()
        first_frame_ms = b.js("return window.mediplume.firstFrameMs")
        dump = b.dump()
        self.assertEqual(dump["scene"], "Main_Screen")
        self.assertEqual(dump["frame_size"], {"w": b.js("return document.getElementById('game').width"),
                                              "h": b.js("return document.getElementById('game').height")})
        # Exact fit: the game sees the design size whatever the canvas.
        self.assertEqual(dump["window"], {"w": DESIGN_W, "h": DESIGN_H})
        b.wait(lambda: settled(b.dump(), find(b.dump(), image="MainScreen_Play.png")), 10, "the title to settle")
        before = picture(b.screenshot("title-window.png"))
        self.assertGreater(colours(before), 20, "the canvas shows next to nothing")
        # The ads are nothing on the web, and the log says so.
        self.assertTrue(any("ads: none on the web" in line for line in b.console()))

        # The browser takes the WebGL context away and gives it back: the game goes on drawing.
        b.js("window.lost = document.getElementById('game').getContext('webgl').getExtension('WEBGL_lose_context');"
             "window.lost.loseContext();")
        b.wait(lambda: any("took the page's WebGL away" in line for line in b.console()), 5, "the context to go")
        b.js("window.lost.restoreContext();")
        b.wait(lambda: any("WebGL is back" in line for line in b.console()), 5, "the context to come back")
        time.sleep(0.5)
        restored = picture(b.screenshot("title-after-context-loss.png"))
        self.assertGreater(colours(restored), 20, "nothing is drawn after the context came back")
        self.assertLess(mean_difference(restored, before), 8)
        sizes = {name: os.path.getsize(os.path.join(ARGS.site, name)) for name in ("mediplume.wasm", "mediplume.js", "pack.data", "pack.js", "page.js", "index.html")}
        print("\n  title's first frame %.0f ms after the page started loading; download: %s" % (
            first_frame_ms, ", ".join("%s %d KiB" % (n, s // 1024) for n, s in sizes.items())))


class PictureTest(WebTestCase):
    # Two renderers on the CPU (the browser's and Mesa's) round edges a little differently.
    MAX_DIFFERENCE = 4

    def desktop_pictures(self, options, times):
        with tempfile.TemporaryDirectory() as work:
            shots = []
            for t in times:
                shots += ["--screenshot-at", t, os.path.join(work, t + ".png")]
            run = subprocess.run([ARGS.desktop, "--headless", *options, "--data", work, *shots],
                                 capture_output=True, text=True, timeout=900)
            self.assertEqual(run.returncode, 0, run.stderr[-2000:])
            out = {}
            for t in times:
                with open(os.path.join(work, t + ".png"), "rb") as png:
                    out[t] = picture(png.read())
            return out

    def test_the_canvas_and_the_games_pictures_show_what_the_desktop_draws(self):
        b = self.browser
        for name, query, options in [
            ("title", "seed=7", ["--seed", "7"]),
            ("ear", "seed=7&autoplay=ear", ["--seed", "7", "--autoplay=ear"]),
        ]:
            with self.subTest(name):
                times = ["3"] if name == "title" else ["40", "end"]
                wanted = "&".join("screenshot-at=%s+/data/%s.png" % (t, t) for t in times)
                self.run_headless(query + "&" + wanted)
                desktop = self.desktop_pictures(options, times)
                # The canvas shows the run's last frame: the title's at 3 s, the street's at the end.
                canvas = picture(b.screenshot(name + "-canvas.png"))
                self.assertEqual(canvas.size, (DESIGN_W, DESIGN_H))
                self.assertLess(mean_difference(canvas, desktop[times[-1]]), self.MAX_DIFFERENCE)
                # The pictures the game draws offscreen (its share picture is one).
                for t in times:
                    png = base64.b64decode(b.js(
                        "var bytes = window.Module.FS.readFile(arguments[0]), text = '';"
                        "for (var i = 0; i < bytes.length; i += 8192)"
                        "  text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));"
                        "return btoa(text);", "/data/%s.png" % t))
                    web = picture(png)
                    if t == "40":
                        web.save(os.path.join(ARGS.shots, name + "-picture-40s.png"))
                    self.assertGreater(colours(web), 20)
                    self.assertLess(mean_difference(web, desktop[t]), self.MAX_DIFFERENCE, t)
                b.close()
                self.browser = b = Browser(self.site)


class TouchTest(WebTestCase):
    def test_fingers_play_from_the_title_into_the_ear_surgery(self):
        b = self.browser
        b.open()

        # The title: its back key asks for the exit prompt, which a page has not: it stays.
        b.wait(lambda: settled(b.dump(), find(b.dump(), image="MainScreen_Play.png")) and b.dump()["time"] > 1.2, 10, "the title's keys")
        b.driver.back()  # the browser's back is the game's back key
        b.wait(lambda: any(c["method"] == "popup1" for c in b.dump()["host_calls"]), 5, "the back key's exit prompt")
        self.assertEqual(b.dump()["scene"], "Main_Screen")
        self.assertTrue(b.driver.current_url.startswith(self.site.url))

        # Past the parental gate, rate shows nothing (and the log says so), and more apps opens the
        # store page in a new tab (which reaches nothing outside this machine here).
        def title_button(image, resting=True):
            d = b.dump()
            node = find(d, image=image)
            ready = node and d["dispatcher_enabled"] and not find(d, **{"class": "Parental_Gate"})
            # Pressable at opacity 255; some buttons keep pulsing or rocking where they are.
            return ready and node["opacity"] == 255 and (node["actions"] == 0 or not resting) and node
        b.tap(centre(b.wait(lambda: title_button("MainScreen_Rate.png"), 10, "the rate button")))
        self.answer_parental_gate("rating")
        b.wait(lambda: b.dump()["review"], 5, "the rating request")
        b.wait(lambda: any("no store's rating prompt on the web" in line for line in b.console()), 5, "the log's word on rating")
        tabs = len(b.driver.window_handles)
        b.tap(centre(b.wait(lambda: title_button("More_App.png", resting=False), 10, "the more-apps button")))
        self.answer_parental_gate("more apps")
        b.wait(lambda: b.dump()["urls"], 5, "the store page's address")
        self.assertTrue(b.dump()["urls"][0]["url"].startswith("https://"))
        b.wait(lambda: len(b.driver.window_handles) == tabs + 1, 5, "the store page's tab")
        # Back from the store's tab: the game, hidden meanwhile, goes on from where it was.
        game = b.driver.current_window_handle
        b.driver.switch_to.window(next(h for h in b.driver.window_handles if h != game))
        b.driver.close()
        b.driver.switch_to.window(game)
        b.wait(lambda: b.js("return document.visibilityState") == "visible", 5, "the game's tab to show")

        b.tap(centre(b.wait(lambda: title_button("MainScreen_Play.png", resting=False), 10, "the play button")))

        # A patient, then the name and age typed on the keyboard the page brings up.
        def patient():
            d = b.dump()
            return d["scene"] == "Character_Choose" and settled(d, find(d, image="CS_Character_2.png")) and d
        b.tap(centre(find(b.wait(patient, 15, "the patients"), image="CS_Character_2.png")), kind="mouse")

        def overlay():
            d = b.dump()
            name = find(d, placeholder="Enter Username")
            return name and settled(d, find(d, **{"class": "Name_Screen"})) and d
        d = b.wait(overlay, 15, "the name overlay")
        name = find(d, placeholder="Enter Username")
        b.tap(centre(name))
        b.wait(lambda: b.js("return document.activeElement.id") == "typing", 5, "the keyboard for the name")
        typing = b.driver.switch_to.active_element
        typing.send_keys("\b" * len(name["text"]) + "Zoë")
        b.wait(lambda: find(b.dump(), placeholder="Enter Username")["text"] == "Zoë", 5, "the typed name")
        b.tap(centre(find(b.dump(), placeholder="Enter Age")))
        b.wait(lambda: b.js("return document.activeElement.id") == "typing", 5, "the keyboard for the age")
        b.driver.switch_to.active_element.send_keys("7")
        b.wait(lambda: find(b.dump(), placeholder="Enter Age")["text"] == "7", 5, "the typed age")
        b.tap(centre(find(b.dump(), image="Name_ok.png")))
        b.wait(lambda: b.js("return document.activeElement.id") != "typing", 5, "the keyboard to go")

        # The loading scene, then the street: the first building is the ear hospital.
        def street():
            d = b.dump()
            building = find(d, image="LevelScreen_building1.png")
            return d["scene"] == "Level_Screen" and settled(d, building) and d
        b.tap(centre(find(b.wait(street, 30, "the street"), image="LevelScreen_building1.png")))
        d = b.wait(lambda: b.dump()["scene"] == "Ear_Surgery" and not b.dump()["transitioning"] and b.dump(), 40, "the ear surgery")
        self.assertEqual(d["globals"]["Character_Name"], "Zoë")
        self.assertEqual(d["globals"]["Character_Age"], "7")
        self.assertEqual(d["globals"]["selected_character"], 2)
        b.wait(lambda: b.dump()["dispatcher_enabled"], 10, "the ear surgery to take touches")
        time.sleep(1.5)
        self.assertGreater(colours(picture(b.screenshot("ear-by-touch.png"))), 20, "the canvas shows next to nothing")

        # Several fingers at once: each its own touch, the mouse apart from them.
        b.js("window.mediplume.touches.length = 0")
        b.fingers(("touch", [("down", (300, 300)), ("pause", 0.1), ("move", (320, 320)), ("pause", 0.1), ("up",)]),
                  ("touch", [("pause", 0.05), ("down", (700, 300)), ("move", (690, 310)), ("up",), ("pause", 0.1)]))
        seen = b.js("return window.mediplume.touches")
        fingers = {t["finger"] for t in seen}
        self.assertEqual(fingers, {1, 2}, seen)
        for finger in fingers:
            phases = [t["phase"] for t in seen if t["finger"] == finger]
            self.assertEqual((phases[0], phases[-1]), (0, 2), seen)

        # Share from the settings overlay: the picture is downloaded (this browser has no share sheet).
        def overlay_at_rest():
            # The menus jump out and back one after the other, and the gear turns meanwhile.
            d = b.dump()
            panel = find(d, **{"class": "setting_panel"})
            return (settled(d, panel) and all(n["actions"] == 0 for n in nodes(panel) if n["type"] == "Menu")
                    and find(panel, image="Setting.png")["actions"] == 0 and panel)
        b.tap(centre(find(b.wait(overlay_at_rest, 10, "the settings overlay"), image="Setting.png")))

        def unfolded():
            panel = overlay_at_rest()
            share, gear = panel and find(panel, image="Share.png"), panel and find(panel, image="Setting.png")
            return share and math.dist(centre(share), centre(gear)) > 40 and share
        b.tap(centre(b.wait(unfolded, 10, "the settings to unfold")))
        self.answer_parental_gate("sharing")
        pictures = b.wait(lambda: b.js("return window.mediplume.pictures"), 10, "the shared picture")
        self.assertEqual(pictures[0]["name"], "Mediplume.png")
        self.assertTrue(any(c["method"] == "ShareImageAndroidJNI" for c in b.dump()["host_calls"]))
        saved = os.path.join(b.downloads, "Mediplume.png")
        b.wait(lambda: os.path.exists(saved) and os.path.getsize(saved) == pictures[0]["bytes"], 10, "the download")
        with open(saved, "rb") as png:
            shared = picture(png.read())
        self.assertEqual(shared.size, (DESIGN_W, DESIGN_H))
        self.assertGreater(colours(shared), 20, "the shared picture shows next to nothing")

        # Escape is the back key too: in a surgery it leads through the loading scene to the street.
        ActionChains(b.driver).send_keys(Keys.ESCAPE).perform()
        b.wait(lambda: b.dump()["scene"] == "loading_add", 10, "the back key to leave the surgery")

        # The sound started with the first touch, and the browser decoded every sound the game played.
        sound = b.js("return window.mediplume.sound()")
        self.assertEqual(sound["state"], "running")
        self.assertGreater(sound["played"], 3)
        self.assertEqual([line for line in b.console() if "cannot be played" in line], [])
        self.assertEqual([w for w in b.dump()["warnings"] if "sound" in w["text"]], [])


class AutoplayTest(WebTestCase):
    def test_the_player_finishes_every_built_surgery_to_its_stamped_report_card(self):
        dump, status, seconds = self.run_headless("seed=5&autoplay")
        lines = self.browser.console()
        self.assertEqual(status, 0, "\n".join(lines[-20:]))
        # The player's report: one line per surgery it played, the default list being those built.
        report = dict(re.findall(r'"(ear|mouth|eye|nose): ([a-z]+)', "\n".join(lines)))
        self.assertIn("ear", report, lines[-20:])
        for surgery, outcome in report.items():
            self.assertEqual(outcome, "done", surgery)
            self.assertEqual(dump["store"]["stamp_good%d" % SURGERIES.index(surgery)], 1, surgery)
        self.assertEqual(dump["scene"], "Level_Screen")
        print("\n  headless autoplay in the browser: %.1f engine s in %.2f s" % (dump["time"], seconds))

    def test_the_same_seed_and_input_end_in_the_same_state_as_on_the_desktop(self):
        script = "wait 3\ntap 130 117\nwait 2.5\ndrag 200 300 600 400 0.5\nkey back\nwait 2\n"
        self.site.add("steps.txt", script)
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as steps:
            steps.write(script)
        self.addCleanup(os.unlink, steps.name)
        for query, options in [
            ("seed=7&autoplay", ["--seed", "7", "--autoplay"]),
            ("seed=11&monkey=400&autoplay=ear", ["--seed", "11", "--monkey", "400", "--autoplay=ear"]),
            ("seed=2&script=steps.txt", ["--seed", "2", "--script", steps.name]),
        ]:
            with self.subTest(query=query):
                web, status, web_seconds = self.run_headless(query)
                with tempfile.TemporaryDirectory() as work:
                    started = time.monotonic()
                    run = subprocess.run(
                        [ARGS.desktop, "--headless", *options, "--data", work, "--dump-at", "end", os.path.join(work, "end.json")],
                        capture_output=True, text=True, timeout=900)
                    desktop_seconds = time.monotonic() - started
                    self.assertEqual(run.returncode, status, run.stderr[-2000:])
                    with open(os.path.join(work, "end.json"), encoding="utf-8") as end:
                        desktop = json.load(end)
                # The desktop answers the title's back with its exit prompt, a box the web has not.
                desktop["message_boxes"] = [box for box in desktop["message_boxes"]
                                            if box["message"] != "Do you want to quit the game?"]
                # What was last drawn and which pictures are resident say how each host draws (the
                # page draws its headless runs, the desktop draws nothing headless), not what the
                # game did.
                for dump in (web, desktop):
                    dump.pop("render", None)
                    dump.pop("textures", None)
                self.assertEqual(differences(web, desktop), [])
                pairs = list(zip(numbers(web), numbers(desktop)))
                inexact = sum(1 for a, b in pairs if a != b)
                print("\n  %s: %.1f engine s; %d numbers, %d not exactly equal; browser %.2f s, desktop %.2f s:"
                      " the browser takes %.1f times as long" % (
                          query, web["time"], len(pairs), inexact, web_seconds, desktop_seconds,
                          web_seconds / max(desktop_seconds, 1e-3)))
                self.browser.close()
                self.browser = Browser(self.site)


class StoreTest(WebTestCase):
    def stored(self):
        text = self.browser.js("return window.localStorage.getItem('mediplume-store')")
        return {e["key"]: e.get("int", e.get("string")) for e in json.loads(text)["entries"]} if text else {}

    def test_the_store_outlives_a_reload_and_a_closed_tab(self):
        b = self.browser
        self.run_headless("seed=3&autoplay=ear")
        self.assertEqual(self.stored().get("stamp_good0"), 1)
        # A value the title leaves alone shows that the game reads the storage back when it starts.
        b.js("var s = JSON.parse(localStorage.getItem('mediplume-store'));"
             "s.entries.push({key: 'probe', string: 'kept'}); localStorage.setItem('mediplume-store', JSON.stringify(s));")
        b.open("?headless&seed=3")
        self.assertEqual(b.dump()["store"].get("probe"), "kept")
        # A new tab after the old one is closed, in the same profile.
        b.driver.switch_to.new_window("tab")
        old = b.driver.window_handles[0]
        b.driver.switch_to.window(old)
        b.driver.close()
        b.driver.switch_to.window(b.driver.window_handles[0])
        b.open("?headless&seed=3")
        self.assertEqual(b.dump()["store"].get("probe"), "kept")

    def test_a_refused_write_loses_nothing_and_a_broken_store_is_set_aside(self):
        b = self.browser
        # The storage is full for the whole run: the stamp stays in memory and is written later.
        full = b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.realSetItem = Storage.prototype.setItem;
            Storage.prototype.setItem = function () { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
        """})
        dump, status, _ = self.run_headless("seed=3&autoplay=ear")
        self.assertEqual(status, 0)
        self.assertEqual(dump["store"].get("stamp_good0"), 1)
        self.assertEqual(self.stored(), {})
        self.assertTrue(any("refused the store" in w["text"] and "quota is used up" in w["text"] for w in dump["warnings"]), dump["warnings"])
        b.js("Storage.prototype.setItem = window.realSetItem; window.Module._mediplume_flush();")
        self.assertEqual(self.stored().get("stamp_good0"), 1)
        b.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", full)

        b.js("localStorage.setItem('mediplume-store', '{not a store')")
        b.open("?headless&seed=3")
        dump = b.dump()
        self.assertTrue(any("unreadable store" in w["text"] for w in dump["warnings"]), dump["warnings"])
        b.js("window.Module._mediplume_flush()")
        self.assertEqual(b.js("return localStorage.getItem('mediplume-store.broken')"), "{not a store")
        self.assertIn("stamp_good0", self.stored())


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True, help="the web build's site folder")
    parser.add_argument("--desktop", required=True, help="the desktop program, for the same runs there")
    parser.add_argument("--shots", default=os.path.join(tempfile.gettempdir(), "mediplume-web-shots"),
                        help="where the canvas screenshots go")
    ARGS, rest = parser.parse_known_args()
    missing = MISSING or next(("%s is not installed" % p for p in (CHROMIUM, CHROMEDRIVER) if not os.path.exists(p)), None)
    if missing:
        if os.environ.get("CI"):
            print("web tests: %s, and CI must run them" % missing)
            return 1
        print("web tests skipped: %s" % missing)
        return 0
    for path in (os.path.join(ARGS.site, "mediplume.wasm"), ARGS.desktop):
        if not os.path.exists(path):
            print("web tests: %s is missing (build the web and release presets first)" % path)
            return 1
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print("%d passed, %d failed" % (result.testsRun - failed - len(result.skipped), failed))
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
