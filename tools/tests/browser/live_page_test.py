"""The live result page of kavro-event serve in a real browser (headless
Chromium driven by Selenium).

  update  a readout stored with kavro-event while the page is open appears
          on it without a reload, the scroll position kept
  narrow  at 360 px no column of any table (nor a split) is off screen,
          for a Foot-O and a Score-O event

Run as: /usr/bin/python3 live_page_test.py KAVRO_EVENT_TOOL CASE
Exits 77 (skipped) when Chromium, its driver or Selenium is missing. With
KAVRO_SCREENSHOT_DIR set, the pages are saved there as PNG pictures.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    skip("python3-selenium is not installed")

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    skip("chromium or chromedriver is not on PATH")


class Served:
    """kavro-event serve on the two demo card events with a finished race."""

    def __init__(self, tool, folder):
        self.tool = tool
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        self.foot = os.path.join(folder, "foot.kavro")
        self.score = os.path.join(folder, "score.kavro")
        self.run("demo-cardpair", self.foot, self.score, "--with-readouts")
        self.process = subprocess.Popen(
            [tool, "serve", self.foot, self.score, "--port", "0"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=self.env)
        first = self.process.stdout.readline()
        if " on http://" not in first:
            self.stop()
            raise AssertionError("serve did not start: %r %s" % (first, self.process.stderr.read()))
        self.root = first.split(" on ")[1].split("/ ")[0]

    def run(self, *arguments):
        done = subprocess.run([self.tool] + list(arguments), capture_output=True, text=True,
                              env=self.env, timeout=120)
        if done.returncode != 0:
            raise AssertionError("kavro-event %s: %s" % (" ".join(arguments), done.stderr))
        return done.stdout

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def browser(folder, width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-dev-shm-usage",
                 "--user-data-dir=" + os.path.join(folder, "chromium-profile"),
                 "--window-size=%d,%d" % (width, height)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)
    # The page's own width, whatever the window's frame takes.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": width < 600})
    return driver


def wait_for(condition, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError("not within %s s: %s" % (seconds, what))


def screenshot(driver, name):
    folder = os.environ.get("KAVRO_SCREENSHOT_DIR")
    if folder:
        os.makedirs(folder, exist_ok=True)
        driver.save_screenshot(os.path.join(folder, name))


def section_text(driver, css):
    return driver.execute_script(
        "var s=document.querySelector(arguments[0]);return s?s.innerText:'';", css)


def case_update(served, folder):
    driver = browser(folder, 1000, 700)
    try:
        driver.get(served.root + "/events/score/")
        assert "Maeda Akari" in section_text(driver, "section.out"), "Maeda Akari is out"
        # A mark that a reload would lose, and a scroll position to keep.
        driver.execute_script("window.kavroMark = 42; window.scrollTo(0, 400);")
        wait_for(lambda: driver.execute_script("return window.scrollY") == 400, 5, "scrolled")
        stored = time.time()
        served.run("store-readout", served.score, "0", "2013", "10:00:00", "10:40:00",
                   "37@10:20:00", "31@10:30:00")
        wait_for(lambda: "Maeda Akari" not in section_text(driver, "section.out"), 15,
                 "Maeda Akari leaves the runners still out")
        seen = time.time() - stored
        latest = section_text(driver, "section.latest")
        assert "Maeda Akari" in latest.splitlines()[2], latest  # the first row, under the heading
        assert driver.execute_script("return window.kavroMark") == 42, "the page was reloaded"
        assert driver.execute_script("return window.scrollY") == 400, "the scroll position moved"
        print("the readout appeared %.2f s after it was stored" % seen)
        screenshot(driver, "live-page.png")
    finally:
        driver.quit()


# Everything of the page that shows text: no part of it beyond the width.
OFF_SCREEN = """
var width = document.documentElement.clientWidth, off = [];
if (document.documentElement.scrollWidth > width) off.push('page ' + document.documentElement.scrollWidth);
document.querySelectorAll('th, td, summary, ol.splits span, h1, h2, p').forEach(function (e) {
  var r = e.getBoundingClientRect();
  if (r.width > 0 && (r.right > width + 0.5 || r.left < -0.5))
    off.push(e.tagName + ' "' + e.innerText.slice(0, 30) + '" ' + r.left + '..' + r.right);
});
return [width, off];
"""


def case_narrow(served, folder):
    driver = browser(folder, 360, 740)
    try:
        for event in ("foot", "score"):
            driver.get(served.root + "/events/%s/" % event)
            driver.execute_script(
                "document.querySelectorAll('details').forEach(function(d){d.open=true;});")
            width, off = driver.execute_script(OFF_SCREEN)
            assert width == 360, "the page is %s px wide" % width
            assert not off, "%s: off screen at 360 px: %s" % (event, off)
            columns = driver.execute_script(
                "return document.querySelectorAll('section.part th').length")
            assert columns > 0, "no result table"
            screenshot(driver, "live-page-360-%s.png" % event)
    finally:
        driver.quit()


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("update", "narrow"):
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory(prefix="kavro-live-page-") as folder:
        served = Served(sys.argv[1], folder)
        try:
            (case_update if sys.argv[2] == "update" else case_narrow)(served, folder)
        finally:
            served.stop()
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
