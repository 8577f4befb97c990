"""The start-up script that tests/roads/run gives the host."""

import os
import sys

sys.path[:0] = [os.environ["KIVO_ROAD_KIT"], os.path.dirname(os.environ["KIVO_ROAD"])]
__import__("road").start()
