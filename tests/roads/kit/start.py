"""The start-up script that launch.py gives the host."""

import os
import sys

os.environ.pop("LD_PRELOAD", None)  # the sanitizer is for the host, not for the programs that it starts
sys.path[:0] = [os.environ["KIVO_ROAD_KIT"], os.path.dirname(os.environ["KIVO_ROAD_KIT"])]
__import__("road").start()
