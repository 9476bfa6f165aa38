"""The program through the accessibility bus, as a screen reader uses it.

Run by accessibility.sh inside a private session bus: starts the accessibility bus
(at-spi-bus-launcher, which starts at-spi2-registryd), then the program on a small file, and
checks through pyatspi:
  - the tree: the application, its frame, the two lists named by their labels with items
    equal to the file's lines, the panel's buttons with their names;
  - the events while real keys (xdotool) move the selection: focus and selection;
  - the actions: «Удалить» pressed through its Action interface removes the selected line
    from the list, and Ctrl+S then from the file;
  - a thousand message boxes opened and closed through actions, without the program's memory
    growing;
  - the accessibility bus going away while the program runs: the program goes on.
Every process it starts is ended before it returns.
Usage: accessibility.py PROGRAM WORK_DIR
"""
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM, WORK = sys.argv[1], sys.argv[2]
LINES = [b"[Desktop]", b"Pattern=(None)", b"Wallpaper=(None)", b"", b"[Fonts]",
         b"Arial=ARIAL.FON", b"Courier=COURE.FON", b"Symbol=SYMBOL.FON"]
FILE = os.path.join(WORK, "windows", "win.ini")
GONE_LINE = "Courier=COURE.FON"

failures = []
started = []  # process groups to end


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds, until=lambda: False):
    """Runs the bus's events for up to this long, or until the condition holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        try:
            if until():
                return True
        except Exception:  # an object that went away meanwhile
            pass
        time.sleep(0.005)
    return False


def spawn(argv, **kw):
    p = subprocess.Popen(argv, start_new_session=True, **kw)
    started.append(p)
    return p


def end_all():
    for p in reversed(started):
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
    # What they started (the registry daemon, the accessibility bus) went with their groups.
    for p in started:
        for _ in range(100):
            try:
                os.killpg(p.pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        else:
            os.killpg(p.pid, signal.SIGKILL)
            failures.append("processes of group %d stayed" % p.pid)


def walk(node, depth=0):
    yield node
    if depth > 8 or node.getRole() == pyatspi.ROLE_LIST_ITEM:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def items(lst):
    return [lst.getChildAtIndex(i).name for i in range(lst.childCount)]


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20)


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    os.makedirs(os.path.dirname(FILE))
    with open(FILE, "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in LINES))

    launcher = spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
    events = []

    def listen(event):
        try:
            events.append((event.type, event.source.getRole(), event.source.name, event.detail1,
                           event.source))
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(
        listen, "object:state-changed:focused", "object:selection-changed",
        "object:active-descendant-changed", "object:text-changed:insert",
        "object:text-caret-moved")

    env = dict(os.environ, WRENFOLD_BACKEND="sdl", WRENFOLD_WINDIR=os.path.join(WORK, "windows"))
    program = spawn([PROGRAM, FILE], env=env)

    app = None

    def app_found():
        nonlocal app
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Wrenfold":
                app = a
                return True
        return False

    if not check(pump(20, app_found), "the application Wrenfold is on the accessibility bus"):
        return None
    frame = None
    pump(10, lambda: find(app, pyatspi.ROLE_FRAME) is not None)
    frame = find(app, pyatspi.ROLE_FRAME)
    check(frame is not None and frame.name.startswith("Wrenfold"), "its frame, named by its title")
    sections = find(app, pyatspi.ROLE_LIST, "Разделы:")
    definitions = find(app, pyatspi.ROLE_LIST, "Определения:")
    check(sections is not None, "the sections list, named by its label")
    check(definitions is not None, "the definitions list, named by its label")
    if sections is None or definitions is None:
        return None
    text = [line.decode("cp1251") for line in LINES]
    check(items(sections) == ["[Desktop]", "[Fonts]"], "the sections list's items are the headers")
    check(items(definitions) == text[1:4], "the definitions list's items are the section's lines")
    buttons = {b.name for b in walk(app) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    check({"Добавить", "Удалить", "Сортировка", "Справка"} <= buttons,
          "the panel's buttons with their names: %s" % sorted(buttons))

    bar = find(app, pyatspi.ROLE_TOOL_BAR)
    bar_buttons = [bar.getChildAtIndex(i) for i in range(bar.childCount)] if bar else []
    check(len(bar_buttons) == 6 and all(b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name
                                        for b in bar_buttons),
          "the button bar's six buttons with their names: %s" % [b.name for b in bar_buttons])

    # The menu bar, its menus and their items, with their keys and their grey.
    menubar = frame.getChildAtIndex(0) if frame and frame.childCount else None
    check(menubar is not None and menubar.getRole() == pyatspi.ROLE_MENU_BAR,
          "the frame's first child is its menu bar")
    menus = {m.name: m for m in (menubar.getChildAtIndex(i) for i in range(menubar.childCount))
             if m.getRole() == pyatspi.ROLE_MENU} if menubar else {}
    check({"Файл", "Правка", "Справка"} <= set(menus), "its menus: %s" % sorted(menus))
    file_items = {}
    if "Файл" in menus:
        for i in range(menus["Файл"].childCount):
            item = menus["Файл"].getChildAtIndex(i)
            file_items[item.name] = item
    save = file_items.get("Сохранить")
    check(save is not None and save.getRole() == pyatspi.ROLE_MENU_ITEM and
          "<Control>S" in save.queryAction().getKeyBinding(0) and
          not save.getState().contains(pyatspi.STATE_ENABLED),
          "«Сохранить» is a menu item with Ctrl+S, grey while nothing changed")

    # Real keys: the selection moves down the sections list, then into the definitions.
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                             str(program.pid)], capture_output=True, text=True, timeout=20
                            ).stdout.split()[0]
    xdo("windowfocus", "--sync", window)
    events.clear()
    xdo("key", "Home", "Down")
    focused_item = lambda name: any(
        e[0] == "object:state-changed:focused" and e[1] == pyatspi.ROLE_LIST_ITEM and
        e[2] == name and e[3] == 1 for e in events)
    check(pump(10, lambda: focused_item("[Fonts]")), "Down: the item [Fonts] gets the focus")
    check(any(e[0] == "object:selection-changed" and e[2] == "Разделы:" for e in events),
          "Down: the sections list's selection changed")
    check(pump(5, lambda: items(definitions) == text[5:8]),
          "the definitions list shows the lines of [Fonts]")
    events.clear()
    xdo("key", "Tab")
    check(pump(10, lambda: any(e[0] == "object:state-changed:focused" and e[2] == "Определения:"
                               and e[3] == 1 for e in events)),
          "Tab: the definitions list gets the focus")
    xdo("key", "Home", "Down")
    check(pump(10, lambda: focused_item(GONE_LINE)), "Down: the item %s gets the focus" % GONE_LINE)

    # «Удалить» through its action, as a click would press it.
    delete = find(app, pyatspi.ROLE_PUSH_BUTTON, "Удалить")
    action = delete.queryAction()
    check(action.nActions >= 1 and action.getName(0) == "click", "«Удалить» has the action click")
    action.doAction(0)
    check(pump(10, lambda: GONE_LINE not in items(definitions)),
          "the pressed «Удалить» removed the line from the list")
    # The in-place editor: an entry whose typed text and caret are heard; Esc leaves the line.
    definitions.getChildAtIndex(0).queryAction().doAction(0)
    check(pump(10, lambda: definitions.getState().contains(pyatspi.STATE_FOCUSED)),
          "a line pressed through its action gives the list the focus")
    xdo("windowfocus", "--sync", window)
    events.clear()
    xdo("key", "Return")
    check(pump(10, lambda: any(e[0] == "object:state-changed:focused" and e[1] == pyatspi.ROLE_ENTRY
                               and e[3] == 1 for e in events)),
          "Enter: the in-place editor gets the focus as an entry")
    editor = next((e[4] for e in events if e[1] == pyatspi.ROLE_ENTRY), None)
    entry_text = lambda: editor.queryText().getText(0, -1) if editor else None
    check(entry_text() == "Arial=ARIAL.FON" and editor.queryText().getSelection(0) == (6, 15),
          "the entry's text is the line, its value selected: %r" % entry_text())
    events.clear()
    xdo("type", "Z")
    check(pump(10, lambda: any(e[0] == "object:text-changed:insert" for e in events) and
               any(e[0] == "object:text-caret-moved" for e in events)),
          "typing: text inserted and the caret moved")
    check(entry_text() == "Arial=Z" and editor.queryText().caretOffset == 7,
          "the entry reads Arial=Z, the caret after the Z: %r" % entry_text())
    xdo("key", "Escape")
    check(pump(10, lambda: find(app, pyatspi.ROLE_ENTRY) is None), "Esc: the editor is gone")

    xdo("windowfocus", "--sync", window)
    xdo("key", "ctrl+s")
    expected = b"".join(line + b"\r\n" for line in LINES if line != GONE_LINE.encode())

    def saved():
        with open(FILE, "rb") as f:
            return f.read() == expected

    check(pump(10, saved), "Ctrl+S: the file no longer has the line")

    # The menu from the keyboard: Alt alone highlights the first menu, Down opens it; the
    # highlighted item gets the focus, and Esc gives it back.
    events.clear()
    xdo("key", "alt")
    check(pump(10, lambda: any(e[0] == "object:state-changed:focused" and e[3] == 1 and
                               e[1] in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)
                               for e in events)),
          "Alt: the menu «Файл» gets the focus: %s" % [e[2] for e in events])
    events.clear()
    xdo("key", "Down")
    check(pump(10, lambda: any(e[0] == "object:state-changed:focused" and e[3] == 1 and
                               e[1] == pyatspi.ROLE_MENU_ITEM and e[2] in file_items
                               for e in events)),
          "Down: an item of «Файл» gets the focus: %s" % [e[2] for e in events])
    events.clear()
    xdo("key", "Escape", "Escape")
    check(pump(10, lambda: any(e[0] == "object:state-changed:focused" and e[3] == 1 and
                               e[1] not in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)
                               for e in events)),
          "Esc: the focus is back in the panel: %s" % [e[2] for e in events])
    # A menu item chosen through its action: «О программе...» opens its dialog.
    about = find(menus["Справка"], pyatspi.ROLE_MENU_ITEM, "О программе...") if "Справка" in menus else None
    if check(about is not None, "the menu item «О программе...»"):
        about.queryAction().doAction(0)
        dialog = [None]

        def dialog_shown():
            dialog[0] = find(app, pyatspi.ROLE_DIALOG)
            return dialog[0] is not None

        check(pump(10, dialog_shown), "chosen through its action, it opens a dialog")
        ok = find(dialog[0], pyatspi.ROLE_PUSH_BUTTON) if dialog[0] else None
        if ok is not None:
            ok.queryAction().doAction(0)
        check(pump(10, lambda: find(app, pyatspi.ROLE_DIALOG) is None), "its button closes it")
        # The closed dialog's button, asked about afterwards, answers as gone.
        check(ok is not None and pump(5, lambda: ok.getState().contains(pyatspi.STATE_DEFUNCT) or
                                      not ok.name),
              "a button of a closed dialog reads as gone")

    # A list item selected through the Selection interface; then message boxes, again and
    # again: deleting a section asks first, and Cancel keeps it.
    sections.querySelection().selectChild(0)
    check(pump(10, lambda: items(definitions) == text[1:4]),
          "a section selected through the Selection interface shows its lines")
    def message_box_cycle():
        # The sections list is where the deletion applies: its item pressed gives it the
        # focus; the question comes as an alert, and its Cancel keeps the section.
        sections.getChildAtIndex(0).queryAction().doAction(0)
        delete.queryAction().doAction(0)
        alert = [None]

        def alert_shown():
            alert[0] = find(app, pyatspi.ROLE_ALERT)
            return alert[0] is not None

        if not pump(10, alert_shown):
            return False
        cancel = find(alert[0], pyatspi.ROLE_PUSH_BUTTON, "Отмена")
        if cancel is None:
            return False
        cancel.queryAction().doAction(0)
        return pump(10, lambda: find(app, pyatspi.ROLE_ALERT) is None)

    # The bridge keeps each object an assistive technology was handed for 15 seconds: the
    # memory is compared after two halves, each followed by that time (not under the
    # sanitizer, which holds freed memory back: there the cycles run without the waits).
    sanitized = os.environ.get("WRENFOLD_TEST_SANITIZED") == "1"
    cycles, opened, rss = 1000, 0, []
    for half in range(2):
        for _ in range(cycles // 2):
            if not message_box_cycle():
                break
            opened += 1
        if not sanitized:
            pump(16)
        rss.append(rss_kb(program.pid))
    check(opened == cycles, "%d message boxes opened and cancelled through actions" % opened)
    if sanitized:
        print("     memory not compared: the sanitizer holds freed memory back", flush=True)
    else:
        check(rss[0] > 0 and rss[1] - rss[0] < 512,
              "memory after %d and %d of them: %d KB, %d KB" % (cycles // 2, cycles, rss[0], rss[1]))
    check(items(sections) == ["[Desktop]", "[Fonts]"], "cancelled, the sections stayed")

    # The help viewer's topic as text.
    help_button = find(app, pyatspi.ROLE_PUSH_BUTTON, "Справка")
    help_button.queryAction().doAction(0)
    topic = [None]

    def topic_shown():
        topic[0] = find(app, pyatspi.ROLE_DOCUMENT_TEXT)
        return topic[0] is not None and topic[0].queryText().characterCount > 100

    check(pump(10, topic_shown), "«Справка»: the help viewer's topic is read as text")
    if topic[0] is not None:
        body = topic[0].queryText().getText(0, -1)
        check(topic[0].name and body.startswith(topic[0].name) and "раздел" in body.lower(),
              "the topic's title and text: %r" % body[:60])

    return program, launcher, window


def start_on(path, launcher_needed=True):
    """The program on a file, and its application once it is on the bus."""
    env = dict(os.environ, WRENFOLD_BACKEND="sdl", WRENFOLD_WINDIR=os.path.join(WORK, "windows"))
    program = spawn([PROGRAM, path], env=env)
    found = [None]

    def app_found():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Wrenfold" and a.get_process_id() == program.pid:
                found[0] = a
                return True
        return False

    pump(20, app_found)
    return program, found[0]


def panel_lists(app):
    """The panel's lists, found without walking their items."""
    frame = find(app, pyatspi.ROLE_FRAME)
    panel = find(frame, pyatspi.ROLE_PANEL) if frame else None
    if panel is None:
        return {}
    children = [panel.getChildAtIndex(i) for i in range(panel.childCount)]
    return {c.name: c for c in children if c.getRole() == pyatspi.ROLE_LIST}


def big_inputs():
    """Ten thousand lines in a list, and a line of 64 KB in the in-place editor."""
    many = os.path.join(WORK, "windows", "many.ini")
    with open(many, "wb") as f:
        f.write(b"[many]\r\n" + b"".join(b"k=%d\r\n" % (i % 10) for i in range(10000)))
    program, app = start_on(many)
    if check(app is not None, "the program on 10,000 lines is on the bus"):
        pump(10, lambda: panel_lists(app).get("Определения:") is not None and
             panel_lists(app)["Определения:"].childCount == 10000)
        definitions = panel_lists(app).get("Определения:")
        count = definitions.childCount if definitions else 0
        last = definitions.getChildAtIndex(count - 1) if count else None
        check(count == 10000 and last is not None and last.name == "k=9",
              "the definitions list has its 10,000 items, the last one read (%d)" % count)
    program.terminate()
    program.wait(timeout=10)

    long_file = os.path.join(WORK, "windows", "long.ini")
    value = "x" * 65000
    with open(long_file, "wb") as f:
        f.write(b"[long]\r\nk=" + value.encode() + b"\r\n")
    program, app = start_on(long_file)
    if check(app is not None, "the program on a line of 64 KB is on the bus"):
        pump(10, lambda: panel_lists(app).get("Определения:") is not None)
        definitions = panel_lists(app).get("Определения:")
        item = definitions.getChildAtIndex(0) if definitions else None
        check(item is not None and len(item.name) == 65002, "the line of 64 KB is read whole")
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                 str(program.pid)], capture_output=True, text=True, timeout=20
                                ).stdout.split()[0]
        item.queryAction().doAction(0)
        pump(10, lambda: definitions.getState().contains(pyatspi.STATE_FOCUSED))
        editor = [None]

        def focused(event):
            try:
                if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_ENTRY:
                    editor[0] = event.source
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
        xdo("windowfocus", "--sync", window)
        xdo("key", "Return")
        pump(10, lambda: editor[0] is not None)
        pyatspi.Registry.deregisterEventListener(focused, "object:state-changed:focused")
        text = editor[0].queryText() if editor[0] else None
        check(text is not None and text.characterCount == 65002 and
              text.getText(0, -1) == "k=" + value,
              "the in-place editor's 64 KB of text is read (%s)" % (text.characterCount if text else None))
        xdo("key", "Escape")
    program.terminate()
    program.wait(timeout=10)


def bus_goes_away(program, launcher, window):
    # The accessibility bus goes away; the program goes on and ends as asked.
    os.killpg(launcher.pid, signal.SIGTERM)
    launcher.wait(timeout=10)
    time.sleep(0.5)
    xdo("windowfocus", "--sync", window)
    xdo("key", "alt+F4")
    try:
        code = program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "without its bus the program still ends on Alt+F4 (exit %s)" % code)




try:
    started_program = main()
    if started_program:
        big_inputs()
        bus_goes_away(*started_program)
except Exception as error:  # a failure of the checks' own, with what it met
    failures.append("error: %r" % (error,))
    print("FAIL error: %r" % (error,), flush=True)
finally:
    end_all()
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
