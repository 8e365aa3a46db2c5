#!/usr/bin/env python3
"""The generators' writer: what it leaves out as a default, what it must keep, and its layout."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import datafile  # noqa: E402

TABLE = {
    "object": {"tag": "Untagged", "layer": 0, "active": True,
               "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}},
    "types": {"Probe": {"speed": 0.100000001, "count": 3, "tint": [1, 1, 1, 1], "mode": "Walk", "target": None,
                        "on": True, "list": []},
              "Lamp": {"type": "Directional", "range": 10}},
}


class DefaultsTest(unittest.TestCase):
    def setUp(self):
        datafile._defaults = TABLE

    def tearDown(self):
        datafile._defaults = None

    def test_values_that_read_as_the_default_are_left_out(self):
        cases = [
            ("speed", 0.1, False), ("speed", 0.10001, True), ("count", 3, False), ("count", 3.0, False),
            ("count", 4, True), ("tint", "#FFFFFF", False), ("tint", "#ffffffff", False), ("tint", [1, 1, 1], False),
            ("tint", "#FFFFFFFE", True), ("tint", [1, 1, 0.5], True), ("mode", "Walk", False), ("mode", 0, True),
            ("target", None, False), ("target", "/A", True), ("on", True, False), ("on", 1, True), ("list", [], False),
            ("unregistered", 0, True),
        ]
        for field, value, kept in cases:
            with self.subTest(field=field, value=value):
                out = datafile.strip_object({"name": "A", "components": [{"type": "Probe", field: value}]})
                self.assertEqual(field in out["components"][0], kept)

    def test_a_class_named_under_component_keeps_its_type_field_apart(self):
        lamps = [{"component": "Lamp", "type": "Point", "range": 10}, {"component": "Lamp", "type": "Directional"}]
        out = datafile.strip_object({"name": "A", "components": lamps})
        self.assertEqual(out["components"], [{"component": "Lamp", "type": "Point"}, {"component": "Lamp"}])

    def test_object_keys_and_transform(self):
        out = datafile.strip_object({"name": "A", "tag": "Untagged", "layer": 2, "active": True,
                                     "transform": {"position": [0, 0, 0], "scale": [1, 2, 1]}})
        self.assertEqual(out, {"name": "A", "layer": 2, "transform": {"scale": [1, 2, 1]}})
        self.assertEqual(datafile.strip_object({"name": "A", "transform": {"rotation": [0, 0, 0]}}), {"name": "A"})

    def test_instances_keep_every_key_and_their_added_children_are_stripped(self):
        child = {"name": "B", "active": True, "components": [{"type": "Probe", "count": 3}]}
        stripped = {"name": "B", "components": [{"type": "Probe"}]}
        instance = {"prefab": "P", "active": True, "transform": {"position": [0, 0, 0]},
                    "components": [{"type": "Probe", "count": 3}], "children": [child],
                    "overrides": {"X/Y": {"active": True, "components": [{"type": "Probe", "count": 3}],
                                          "children": [child]}}}
        out = datafile.strip_object(instance)
        self.assertEqual(out["active"], True)
        self.assertEqual(out["transform"], {"position": [0, 0, 0]})
        self.assertEqual(out["components"], [{"type": "Probe", "count": 3}])
        self.assertEqual(out["overrides"]["X/Y"]["components"], [{"type": "Probe", "count": 3}])
        self.assertEqual(out["overrides"]["X/Y"]["active"], True)
        self.assertEqual(out["children"], [stripped])
        self.assertEqual(out["overrides"]["X/Y"]["children"], [stripped])


class WriteTest(unittest.TestCase):
    def setUp(self):
        datafile._defaults = TABLE

    def tearDown(self):
        datafile._defaults = None

    def write(self, folder, data):
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, folder))
            path = os.path.join(tmp, folder, "X.json")
            datafile.write_data(path, data, tool=os.path.join(datafile.ROOT, "tools", "gen_x.py"))
            with open(path) as f:
                return f.read()

    def test_stamp_first_and_reads_back_the_same(self):
        clip = {"generated": "old", "length": 1.0,
                "tracks": [{"path": "A/B" * 30, "euler": [[i / 16, 0, 0.5, -90] for i in range(17)]}]}
        text = self.write("anim", clip)
        back = json.loads(text)
        self.assertEqual(list(back)[0], "generated")
        self.assertEqual(back["generated"], "by tools/gen_x.py: change the script, then run python3 tools/gen_x.py")
        self.assertEqual({k: v for k, v in back.items() if k != "generated"},
                         {k: v for k, v in clip.items() if k != "generated"})
        self.assertIn("\n    [0.0625, 0, 0.5, -90],\n", text)
        self.assertTrue(all(len(line) <= datafile.WIDTH for line in text.splitlines() if "A/B" not in line))

    def test_only_scenes_and_prefabs_lose_defaults(self):
        obj = {"name": "A", "active": True, "components": [{"type": "Probe", "count": 3}]}
        self.assertNotIn("count", self.write("prefabs", obj))
        self.assertNotIn("count", self.write("scenes", {"objects": [obj]}))
        self.assertIn("count", self.write("materials", obj))


if __name__ == "__main__":
    unittest.main()
