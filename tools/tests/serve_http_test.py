"""kavro-event serve over plain HTTP: what it answers to each kind of request
(the paths, GET and HEAD, other methods, ETags, a request or header too
large), that it escapes what comes from the event (names are outside
input) in its pages and JSON, and that it never writes to the event.

Run as: /usr/bin/python3 serve_http_test.py KAVRO_EVENT_TOOL
"""

import contextlib
import hashlib
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

EVIL = '<script>alert("x")</script> & Co'


def run(tool, env, *arguments):
    done = subprocess.run([tool] + list(arguments), capture_output=True, text=True, env=env,
                          timeout=120)
    assert done.returncode == 0, "kavro-event %s: %s" % (" ".join(arguments), done.stderr)
    return done.stdout


@contextlib.contextmanager
def serving(command, env):
    """The server of `command` (the tool, serve and its arguments) while the
    block runs; gives its first line ("Serving ... on http://127.0.0.1:PORT/
    ...")."""
    server = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
    try:
        yield server.stdout.readline()
    finally:
        server.terminate()
        server.wait(10)


def root_of(first):
    """The address the first line names: http://127.0.0.1:PORT."""
    return first.split(" on ")[1].split("/ ")[0]


def port_of(first):
    return int(root_of(first).rsplit(":", 1)[1])


def request(url, method="GET", headers=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, method=method,
                                                           headers=headers or {}),
                                    timeout=10) as answer:
            return answer.status, dict(answer.headers), answer.read()
    except urllib.error.HTTPError as error:
        return error.code, dict(error.headers), error.read()


def raw(port, data):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        try:
            s.sendall(data)
        except OSError:
            pass  # refused half way: the answer came first
        answer = b""
        try:
            while True:
                piece = s.recv(65536)
                if not piece:
                    break
                answer += piece
        except OSError:
            pass
    return answer.split(b"\r\n", 1)[0]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def stream_sees(port, path, version, seconds):
    """Follows the stream until it says `version` (True) or time runs out."""
    with socket.create_connection(("127.0.0.1", port), timeout=seconds) as s:
        s.sendall(("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % path).encode())
        seen = b""
        end = time.time() + seconds
        while time.time() < end:
            try:
                piece = s.recv(4096)
            except OSError:
                return False
            if not piece:
                return False
            seen += piece
            if ("data: %d\n" % version).encode() in seen:
                return True
    return False


def on_server(tool, check):
    """An event on the test server (KAVRO_TEST_PG, as scripts/test sets it)
    is served and followed as an event file is."""
    url = os.environ.get("KAVRO_TEST_PG")
    if not url or not shutil.which("psql"):
        print("the server case is skipped: no KAVRO_TEST_PG")
        return
    base = url.rsplit("/", 1)[0]
    names = ["kavro_serve_foot_%d" % os.getpid(), "kavro_serve_score_%d" % os.getpid()]
    for name in names:
        subprocess.run(["psql", url, "-q", "-c", "CREATE DATABASE %s" % name], check=True,
                       capture_output=True)
    try:
        with tempfile.TemporaryDirectory(prefix="kavro-serve-server-") as folder:
            env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
            foot, score = (base + "/" + name for name in names)
            run(tool, env, "demo-cardpair", foot, score, "--with-readouts")
            with serving([tool, "serve", score, "--port", "0"], env) as first:
                port = port_of(first)
                path = "/events/%s/stream" % names[1]
                check(stream_sees(port, path, 1, 10), "the server event's stream")
                run(tool, env, "store-readout", score, "0", "2013", "10:00:00", "10:40:00",
                    "37@10:20:00")
                check(stream_sees(port, path, 2, 15), "a readout stored on the server is told")
                data = json.loads(request("http://127.0.0.1:%d/api/events/%s" % (port, names[1]))[2])
                check(data["stillOut"] == [], "nobody out on the server event")
    finally:
        for name in names:
            subprocess.run(["psql", url, "-q", "-c", "DROP DATABASE IF EXISTS %s" % name],
                           capture_output=True)


def main():
    tool = sys.argv[1]
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED: " + what)

    with tempfile.TemporaryDirectory(prefix="kavro-serve-http-") as folder:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        foot = os.path.join(folder, "foot.kavro")
        score = os.path.join(folder, "score.kavro")
        other = os.path.join(folder, "other.kavro")
        run(tool, env, "demo-cardpair", foot, score, "--with-readouts")
        csv = os.path.join(folder, "evil.csv")
        with open(csv, "w") as out:
            out.write('number,name1,club1,card\n77,"%s",Club <b>,7777\n' % EVIL.replace('"', '""'))
        run(tool, env, "import-runners", score, csv)
        run(tool, env, "create", other, "--name", "</title><b>Other & Co</b>")
        before = [digest(p) for p in (foot, score, other)]
        with serving([tool, "serve", foot, score, other, "--port", "0"], env) as first:
            check(first.startswith("Serving 3 events on http://127.0.0.1:"), first)
            root = root_of(first)
            port = port_of(first)

            # The paths: the events' pages, live parts, JSON, IOF XML.
            cases = [("/", 200, "text/html"), ("/api/events", 200, "application/json"),
                     ("/events/score/", 200, "text/html"), ("/events/score/live", 200, "text/html"),
                     ("/api/events/score", 200, "application/json"),
                     ("/api/events/foot/iof", 200, "application/xml"),
                     ("/events/nothing/", 404, "text/plain"), ("/favicon.ico", 404, "text/plain"),
                     ("/events/score/../foot/", 404, "text/plain"),
                     ("/api/events/score/more", 404, "text/plain")]
            for path, status, kind in cases:
                got, headers, _ = request(root + path)
                check(got == status, "%s gives %s, not %s" % (path, got, status))
                check(headers.get("Content-Type", "").startswith(kind), "%s is %s" % (path, headers))
            got, headers, _ = request(root + "/events/score")
            check(got == 200, "/events/score is redirected to the page (%s)" % got)

            # HEAD: the same header, no body; other methods 405.
            got, headers, body = request(root + "/api/events/score", "HEAD")
            check(got == 200 and body == b"" and int(headers["Content-Length"]) > 100,
                  "HEAD %s %s" % (got, headers))
            for method in ("POST", "PUT", "DELETE", "OPTIONS", "PATCH"):
                got, headers, _ = request(root + "/events/score/", method)
                check(got == 405 and headers.get("Allow") == "GET, HEAD", "%s: %s" % (method, got))

            # The ETag: 304 while the list is the same.
            got, headers, _ = request(root + "/events/score/live")
            tag = headers.get("ETag")
            check(bool(tag), "an ETag")
            got, _, body = request(root + "/events/score/live", headers={"If-None-Match": tag})
            check(got == 304 and body == b"", "304 for the same list (%s)" % got)

            # Too large: a header of 20 KiB, a body of 100 KiB.
            check(raw(port, b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 20000 + b"\r\n\r\n")
                  == b"HTTP/1.1 431 Request Header Fields Too Large", "a header too large")
            check(raw(port, b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n"
                      + b"a" * 100000) == b"HTTP/1.1 413 Content Too Large", "a request too large")

            # What comes from the event is escaped in the pages, kept in JSON.
            _, _, page = request(root + "/events/score/")
            check(b"<script>alert" not in page and
                  b"&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co" in page,
                  "the runner's name escaped on the page")
            check(b"Club &lt;b&gt;" in page, "the club escaped")
            _, _, page = request(root + "/events/other/")
            check(b"<b>Other" not in page and b"&lt;/title&gt;&lt;b&gt;Other &amp; Co" in page,
                  "the event's name escaped")
            _, _, index = request(root + "/")
            check(b"<b>Other" not in index, "the event's name escaped in the index")
            data = json.loads(request(root + "/api/events/score")[2])
            names = [row["name"] for part in data["parts"] for row in part["results"]]
            check(EVIL in names, "the name as it is in the JSON")
            out = [row["name"] for row in data["stillOut"]]
            check(EVIL in out and "Maeda Akari" in out, "still out: %s" % out)
            check(data["kind"] == "score" and data["closed"] is False, "kind and closed")
        check(before == [digest(p) for p in (foot, score, other)], "the events are unchanged")

        # Wrong command lines (2), a port already taken (1).
        cases = [([], 2, "missing arguments"),
                 ([os.path.join(folder, "absent.kavro")], 2, "does not exist"),
                 ([foot, "--listen", "finish-pc"], 2, "--listen needs an IP address"),
                 ([foot, "--port", "70000"], 2, "--port needs a number"),
                 ([foot, "--port", str(port)], 1, "cannot listen")]
        with serving([tool, "serve", foot, "--port", "0"], env) as first:
            port = port_of(first)
            cases[-1] = ([foot, "--port", str(port)], 1, "cannot listen")
            for arguments, code, message in cases:
                done = subprocess.run([tool, "serve"] + arguments, capture_output=True, text=True,
                                      env=env, timeout=60)
                check(done.returncode == code and message in done.stderr
                      and done.stderr.count("\n") == 1,
                      "serve %s: %s %s" % (arguments, done.returncode, done.stderr))

        # The page speaks the programs' language: a copy of the tool beside
        # settings that say Japanese.
        bin_ja = os.path.join(folder, "ja")
        os.makedirs(bin_ja)
        built = os.path.dirname(os.path.abspath(tool))
        for name in ("resource-en.txt", "resource-ja.txt"):
            shutil.copy(os.path.join(built, name), bin_ja)
        shutil.copy(tool, bin_ja)
        with open(os.path.join(bin_ja, "Kavro2.ini"), "wb") as settings:
            settings.write(b"LANGUAGE=ja\r\n")
        with serving([os.path.join(bin_ja, os.path.basename(tool)), "serve", foot, "--port", "0"],
                     env) as first:
            page = request(root_of(first) + "/events/foot/")[2].decode()
            check('<html lang="ja">' in page, "the page's language")
            for text in ("最新の読み取り", "未帰還: 1人", "<th>氏名</th>", "スプリット", "自動スクロール",
                         "途中棄権", "コース A"):
                check(text in page, "the page says " + text)
            check("Latest readouts" not in page and "Did not finish" not in page and
                  "Course A" not in page, "no English text on the Japanese page")
    on_server(tool, check)
    if failures:
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
