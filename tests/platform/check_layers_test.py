#!/usr/bin/env python3
"""scripts/check-layers passes on the tree and fails on each offence planted in a scratch copy of it.

Each case writes one offence into the copy (a new file or a line added to a CMakeLists.txt), runs the
script on the copy, expects failure with the offending file named, and takes the offence out again.
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-layers"

# (case, file relative to the copy, text appended to it or written as a new file, words the report
# carries)
OFFENCES = [
    ("relative include upward", "src/sdk/capture/planted.cpp", '#include "../../view/view_gestures.h"\n',
     "against the folder order"),
    ("angle-bracket include upward", "src/platform/planted.cpp", "#include <view/view_gestures.h>\n",
     "against the folder order"),
    ("upward target_link_libraries", "src/platform/CMakeLists.txt",
     "target_link_libraries(scope_platform PUBLIC scope_view)\n", "links scope_view against the folder order"),
    ("widget library linked outside ui/", "src/view/CMakeLists.txt",
     "target_link_libraries(scope_view PUBLIC Qt6::OpenGLWidgets)\n", "outside a ui/ folder"),
    ("OpenGL widget header outside ui/", "src/view/planted.cpp", "#include <QOpenGLWidget>\n",
     "outside a ui/ folder"),
    ("five-digit command number in a test", "tests/planted/planted_test.cpp",
     "void Planted(Frame& frame) { frame.RunCommand(57601); }\n", "command 57601 written as a number"),
    ("command number as an object name in a test", "tests/planted/planted_test.cpp",
     'auto* zoom = bar->findChild<QComboBox*>(QStringLiteral("30980"));\n', "command 30980 written as text"),
    ("raw profile key", "src/files/planted.cpp",
     'int Planted() { return AppProfile().GetInt(QStringLiteral("Camera"), QStringLiteral("Gain"), 0); }\n',
     "past the settings table"),
    ("profile key entry outside the table", "src/camera/planted.cpp",
     'constexpr settings::IntKey kPlanted{"Camera", "Gain", 0};\n', "outside the settings table"),
    ("capture-library call in camera/ui", "src/camera/ui/planted.cpp", "void Planted(HVCORE h) { vcore_reset(h); }\n",
     "calls the capture library (vcore_reset)"),
    ("capture-library call in camera/ beside the session", "src/camera/planted.cpp",
     "int Planted(HVCORE h) { return vcore_get_flip(h); }\n", "calls the capture library (vcore_get_flip)"),
    ("capture-library call in view/ui", "src/view/ui/planted.cpp",
     "bool Planted(HVCORE h) { return vcore_fsource(h) != 0; }\n", "calls the capture library (vcore_fsource)"),
    ("capture-library call in a capture_ file the session does not list", "src/camera/capture_planted.cpp",
     "void Reset(HVCORE h) { vcore_reset(h); }\n", "calls the capture library (vcore_reset)"),
    ("quoted widget header outside ui/", "src/files/planted.cpp", '#include "QtWidgets/QWidget"\n',
     'widget header "QtWidgets/QWidget" outside a ui/ folder'),
    ("QSettings outside platform/", "src/updater/planted.cpp",
     "#include <QSettings>\nvoid Planted() { QSettings settings; }\n", "QSettings outside platform/"),
    ("quoted QSettings include outside platform/", "src/files/planted.cpp", '#include "QSettings"\n',
     "QSettings outside platform/"),
    ("directory-wide link_libraries", "src/files/CMakeLists.txt", "link_libraries(Qt6::Core)\n",
     "link_libraries links a whole directory"),
    ("the view widget class in another ui/ folder", "src/counting/ui/planted.cpp",
     '#include "view/ui/scope_view.h"\n', "reach the image window through ImageWindow"),
    ("the frame widget class in another ui/ folder", "src/processing/ui/planted.cpp",
     '#include "../../view/ui/scope_frame.h"\n', "reach the image window through ImageWindow"),
    ("the widget class let through by another view header", "src/files/browser/ui/planted.cpp",
     '#include "view/ui/scope_view_support.h"\n', "reaches the image window's widget class CScope"),
    ("a frame view/ui derives from the widget class", "src/camera/ui/planted.cpp",
     '#include "view/ui/playback_frame.h"\n', "widget class CPlaybackFrame"),
    ("a header of the live composite windows outside their list", "src/composite/ui/planted.cpp",
     '#include "view/ui/live_composite_frame.h"\n', "reaches the image window's widget class"),
    ("command number in hex", "src/camera/ui/planted.cpp", "void Planted(Host& host) { host.Run(0xE101); }\n",
     "command 57601 written as the number 0xE101"),
    ("capture-library function taken as a pointer", "src/camera/planted.cpp",
     "auto planted = &vcore_enum_device;\n", "takes the capture library's function vcore_enum_device"),
    ("status pane text by number", "src/view/ui/planted.cpp",
     "void Planted(StatusPaneTexts& panes) { panes.SetText(149, {}); }\n", "status pane 149 written as a number"),
    ("status pane layout entry by number", "src/camera/planted.cpp",
     "auto planted = StatusPane(173u, PaneWidthKind::Fixed, 80);\n", "status pane 173 written as a number"),
    ("a camera session class named outside camera/", "src/view/ui/planted.cpp",
     "bool Planted(HVCORE h) { return CaptureDisplay(h).IsFile(); }\n", "names the camera session's CaptureDisplay"),
    ("a files header beyond the document and the window interface", "src/counting/ui/planted.cpp",
     '#include "files/ser_file.h"\n', "against the folder order"),
]

# Look like offences but are none: a comment, a text holding more than the number, a number that is no
# command, the capture library's own dialogs opened from a ui/ folder, a capture class of the session,
# QSettings in platform/ or named in a comment, target_link_libraries, the image window's widget classes
# in view/ui and main, the image-window interface and the document from another ui/ folder.
HARMLESS = [
    ("src/platform/harmless.cpp", "// RunCommand(57601) was the old way\nconstexpr int kLimit = 65535;\n"),
    ("tests/planted/harmless_test.cpp", 'const char* kSaved = "57601,0,30771";\n'),
    ("src/camera/ui/harmless.cpp", "void Open(HVCORE h) { vcore_dialog(h, 0); }\n"),
    ("src/camera/capture_pixels.cpp", "void Reset(HVCORE h) { vcore_reset(h); }\n"),
    ("src/platform/harmless_store.cpp", "#include <QSettings>\nQSettings* Store();\n"),
    ("src/files/harmless.cpp", "// Not QSettings: the settings table.\n"),
    ("src/files/CMakeLists.txt", "target_link_libraries(scope_files PRIVATE Qt6::Core)\n"),
    ("src/view/ui/harmless_view.cpp", '#include "view/ui/scope_view.h"\n#include "view/ui/scope_frame.h"\n'),
    ("src/main/harmless_main.cpp", '#include "view/ui/scope_frame.h"\n'),
    ("src/composite/ui/harmless_commands.cpp", '#include "composite/live_composite_windows.h"\n'),
    ("src/camera/ui/harmless_display.cpp", "bool Harmless(HVCORE h) { return CaptureDisplay(h).IsFile(); }\n"),
    ("src/view/harmless_note.cpp", "// Painted through the live source, not CaptureDisplay.\n"),
    ("src/files/harmless_colour.cpp", "constexpr unsigned kPlanted = 0x00FF00;\n"),
    ("src/mainframe/ui/harmless_bar.cpp", "void Planted(Bar& bar) { bar.SetPaneText(0, {}); }\n"),
    ("src/counting/ui/harmless_window.cpp", '#include "document/image_window.h"\n#include "document/image_document.h"\n'),
]


def run_check(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="check-layers-")
        cls.copy = pathlib.Path(cls.scratch.name)
        shutil.copytree(ROOT / "src", cls.copy / "src")
        (cls.copy / "tests").mkdir()

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def plant(self, relative, text):
        """Adds text to the copy's file (made when absent); returns the undo."""
        path = self.copy / relative
        before = path.read_text() if path.exists() else None
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text((before or "") + text)

        def undo():
            if before is None:
                path.unlink()
            else:
                path.write_text(before)
        return undo

    def test_the_tree_passes(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_scratch_copy_passes_before_planting(self):
        result = run_check(self.copy)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_planted_offence_fails(self):
        for case, relative, text, words in OFFENCES:
            with self.subTest(case):
                undo = self.plant(relative, text)
                try:
                    result = run_check(self.copy)
                finally:
                    undo()
                self.assertEqual(result.returncode, 1, f"{case} passed:\n{result.stdout}")
                reported = [line for line in result.stdout.splitlines() if line.startswith(relative)]
                self.assertTrue(any(words in line for line in reported),
                                f"{case}: no report of {relative} ({words}):\n{result.stdout}")

    def test_look_alikes_pass(self):
        undos = [self.plant(relative, text) for relative, text in HARMLESS]
        try:
            result = run_check(self.copy)
        finally:
            for undo in undos:
                undo()
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
