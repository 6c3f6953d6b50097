#!/usr/bin/python3
"""What a screen reader sees of the program, read over AT-SPI (Debian's python3-gi and
gir1.2-atspi-2.0), for the accessibility end-to-end test.

  atspi_client.py tree APP      every object of the application named APP, one a line:
                                depth, role, name, description, value, maximum and
                                states, separated by tabs
  atspi_client.py watch TYPE... prints "ready" once listening, then each event of those types:
                                type, the source's role, its name, detail1, separated by tabs

Tabs, carriage returns and line breaks inside a text are written as \\t, \\r and \\n.
Exit status 2 when the application is not on the bus (yet).
"""
import sys
import warnings

import gi

# Debian's bindings of this version mark the interface getters deprecated; they are what it has.
warnings.simplefilter("ignore", DeprecationWarning)

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def clean(text):
    return (text or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def value_of(node):
    value = node.get_value_iface()
    if value is None:
        return "", ""
    return ("%g" % Atspi.Value.get_current_value(value), "%g" % Atspi.Value.get_maximum_value(value))


def print_tree(node, depth):
    states = ",".join(s.value_nick for s in node.get_state_set().get_states())
    value, maximum = value_of(node)
    fields = [str(depth), node.get_role_name(), clean(node.get_name()), clean(node.get_description()), value,
              maximum, states]
    print("\t".join(fields))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            print_tree(child, depth + 1)


def tree(app_name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == app_name:
            print_tree(app, 0)
            return 0
    return 2


def watch(types):
    def told(event):
        source = event.source
        print("\t".join([event.type, source.get_role_name(), clean(source.get_name()), str(event.detail1)]),
              flush=True)

    listener = Atspi.EventListener.new(told)
    for event_type in types:
        listener.register(event_type)
    print("ready", flush=True)
    Atspi.event_main()
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "tree":
        return tree(argv[2])
    if len(argv) >= 3 and argv[1] == "watch":
        return watch(argv[2:])
    print(__doc__, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
