#!/usr/bin/python3
"""Renders a WAV file through GStreamer's lv2 element for the plug-in with one of its factory
presets loaded the way a GStreamer application loads it (GstPreset), then any PROPERTY=VALUE
settings on top. Writes 32-bit float WAV.

    gstreamer-render-with-preset.py ELEMENT IN OUT PRESET [PROPERTY=VALUE ...]

Prints the element's preset names and exits 0 when PRESET is "--list". Debian's python3-gi runs
it: it is Debian's own python3, whatever python3 comes first on the PATH.
"""
import sys
import warnings

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def main(element_name, in_path, out_path, preset, *settings):
    Gst.init(None)
    element = Gst.ElementFactory.make(element_name)
    if element is None:
        fail(f"GStreamer has no element {element_name}")

    if preset == "--list":
        print("\n".join(sorted(element.get_preset_names())))
        return

    pipeline = Gst.parse_launch(
        f'filesrc name=in ! wavparse ! audioconvert name=before ! audioconvert name=after '
        f'! audio/x-raw,format=F32LE ! wavenc ! filesink name=out')
    pipeline.get_by_name("in").set_property("location", in_path)
    pipeline.get_by_name("out").set_property("location", out_path)
    pipeline.add(element)
    before, after = pipeline.get_by_name("before"), pipeline.get_by_name("after")
    before.unlink(after)
    if not (before.link(element) and element.link(after)):
        fail("could not link the element into the pipeline")

    if preset not in element.get_preset_names():
        fail(f"the element has no preset {preset!r}")
    # GStreamer hands every value of a preset to its property as a float, which an integer
    # property refuses with this warning; the caller sets those after the preset.
    warnings.filterwarnings("ignore", message=r'value ".*" of type .gint. is invalid')
    element.load_preset(preset)
    element.set_property("enabled", True)
    for setting in settings:
        name, value = setting.split("=", 1)
        Gst.util_set_object_arg(element, name, value)

    pipeline.set_state(Gst.State.PLAYING)
    message = pipeline.get_bus().timed_pop_filtered(
        60 * Gst.SECOND, Gst.MessageType.EOS | Gst.MessageType.ERROR)
    pipeline.set_state(Gst.State.NULL)

    if message is None:
        fail("the pipeline did not finish within a minute")
    if message.type == Gst.MessageType.ERROR:
        fail(f"the pipeline failed: {message.parse_error()[0].message}")


if __name__ == "__main__":
    if len(sys.argv) < 5:
        fail(__doc__)
    main(*sys.argv[1:])
