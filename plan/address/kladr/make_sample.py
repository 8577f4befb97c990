"""Writes a small invented address classifier in the layout of the public KLADR tables.

Usage: make_sample.py FOLDER [EXTRA_STREETS]; the extra streets, spread over 80 regions, are for measurements.
"""
import struct
import sys
from pathlib import Path

TYPES = [
    ("1", "обл", "Область"), ("2", "р-н", "Район"), ("3", "г", "Город"), ("4", "д", "Деревня"), ("4", "с", "Село"),
    ("5", "ул", "Улица"), ("5", "пер", "Переулок"),
]
# Name, type, code, postal code, OKATO. A code that does not end with 00 is a former name.
PLACES = [
    ("Московская", "обл", "5000000000000", "", "46000000000"),
    ("Примерный", "р-н", "5090100000000", "", "46299000000"),
    ("Образцовск", "г", "5090100100000", "149900", "46299501000"),
    ("Старообразцовск", "г", "5090100100001", "149900", "46299501000"),
    ("Учебная", "д", "5090100000100", "149911", "46299802001"),
    ("Тверская", "обл", "6900000000000", "", "28000000000"),
    ("Условный", "р-н", "6990100000000", "", "28299000000"),
    ("Пробное", "с", "6990100000100", "179911", "28299802001"),
]
STREETS = [
    ("Межевая", "ул", "50901001000000100", "149901", "46299501000"),
    ("Землемерная", "ул", "50901001000000101", "149901", "46299501000"),
    ("Кадастровый", "пер", "50901001000000200", "149902", "46299501000"),
    ("Лесная", "ул", "50901000001000100", "149911", "46299802001"),
    ("Полевая", "ул", "69901000001000100", "179911", "28299802001"),
]


def write_table(path, fields, rows):
    """Writes a dBASE III table of text fields in CP866."""
    with open(path, "wb") as table:
        record_size = 1 + sum(width for _, width in fields)
        table.write(struct.pack("<4BIHH20x", 3, 124, 1, 1, len(rows), 33 + 32 * len(fields), record_size))
        for name, width in fields:
            table.write(struct.pack("<11sc4xB15x", name.encode(), b"C", width))
        table.write(b"\r")
        for row in rows:
            table.write((" " + "".join(value.ljust(width) for value, (_, width) in zip(row, fields))).encode("cp866"))
        table.write(b"\x1a")


def write_addresses(path, code_width, rows):
    fields = [("NAME", 40), ("SOCR", 10), ("CODE", code_width), ("INDEX", 6), ("GNINMB", 4), ("UNO", 4), ("OCATD", 11)]
    write_table(path, fields, [(*row[:4], "", "", row[4]) for row in rows])


def main(folder, extra_streets="0"):
    places, streets = list(PLACES), list(STREETS)
    for number in range(int(extra_streets)):
        region, (town, street) = number % 80 + 1, divmod(number // 80, 500)
        town_code = f"{region:02}000{town + 1:03}000"
        if number < 80 and region not in (50, 69):
            places.append((f"Область {region}", "обл", f"{region:02}00000000000", "", ""))
        if street == 0:
            places.append((f"Город {town + 1}", "г", town_code + "00", "", ""))
        streets.append((f"Улица {street + 1}", "ул", f"{town_code}{street + 1:04}00", "100000", "11111111111"))

    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "Образец.txt").write_text("Адреса в этих таблицах вымышлены.\n", encoding="utf-8")
    write_table(folder / "SOCRBASE.DBF", [("LEVEL", 5), ("SCNAME", 10), ("SOCRNAME", 29)], TYPES)
    write_addresses(folder / "KLADR.DBF", 13, places)
    write_addresses(folder / "STREET.DBF", 17, streets)


if __name__ == "__main__":
    main(*sys.argv[1:])
