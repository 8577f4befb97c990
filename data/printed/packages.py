"""Template files: WordprocessingML for the forms, and the OpenDocument template that carries the macro."""
import io
import zipfile
from dataclasses import dataclass, field
from pathlib import Path
from xml.sax.saxutils import escape

PAGE = (11906, 16838)  # A4, in twentieths of a point, like every length here
MARGINS = {"top": 1020, "right": 567, "bottom": 850, "left": 1134, "header": 510, "footer": 510, "gutter": 0}
TEXT_WIDTH = PAGE[0] - MARGINS["left"] - MARGINS["right"]
ORIENT = ' w:orient="landscape"'

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
RELATIONS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
W = f'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="{RELATIONS}"'


@dataclass
class Mark:
    """A bookmark among the texts of a cell."""
    name: str


@dataclass
class Cell:
    content: list = field(default_factory=list)  # texts and marks
    align: str = "left"
    bold: bool = False
    shaded: bool = False
    size: int = 10
    padding: int = 30  # above and below the text


@dataclass
class Table:
    """Rows of cells; the columns share the text width by their weights."""
    weights: list
    rows: list
    heading: bool = False  # stays on the page of what follows
    breakable: bool = False  # a row may run over to the next page
    repeated: bool = False  # on every page of the table that follows, with the headings right above it


class Template:
    """A text document, written from top to bottom."""

    def __init__(self, landscape=False):
        self.page = PAGE[::-1] if landscape else PAGE
        self.width = self.page[0] - MARGINS["left"] - MARGINS["right"]
        self.body = []
        self.marks = 0
        self.headings = []  # where in the body the latest run of headings stands

    def mark(self, name):
        self.marks += 1
        return f'<w:bookmarkStart w:id="{self.marks}" w:name="{name}"/><w:bookmarkEnd w:id="{self.marks}"/>'

    def gap(self, content="", properties=""):
        """The all but invisible paragraph that must stand between tables."""
        self.body.append('<w:p><w:pPr><w:spacing w:line="20" w:lineRule="exact"/><w:rPr><w:sz w:val="2"/></w:rPr>'
                         f'{properties}</w:pPr>{content}</w:p>')

    def section_properties(self, first):
        margins = " ".join(f'w:{side}="{size}"' for side, size in MARGINS.items())
        return ('<w:sectPr><w:headerReference w:type="default" r:id="header"/>'
                f'<w:pgSz w:w="{self.page[0]}" w:h="{self.page[1]}"{ORIENT * (self.page != PAGE)}/><w:pgMar {margins}/>{"<w:titlePg/>" * first}</w:sectPr>')

    def section_break(self, first):
        self.headings = []
        self.gap(properties=self.section_properties(first))

    def cell(self, cell, width, heading):
        font = f'<w:rPr>{"<w:b/>" * cell.bold}<w:sz w:val="{2 * cell.size}"/></w:rPr>'
        runs = "".join(self.mark(part.name) if isinstance(part, Mark)
                       else f'<w:r>{font}<w:t xml:space="preserve">{escape(part)}</w:t></w:r>'
                       for part in cell.content if part)
        runs = runs.replace("\n", '</w:t><w:br/><w:t xml:space="preserve">')
        shading = '<w:shd w:val="clear" w:fill="EEEEEE"/>' * cell.shaded
        return (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/>{shading}<w:vAlign w:val="center"/></w:tcPr><w:p><w:pPr>'
                f'{"<w:keepNext/>" * heading}<w:spacing w:before="{cell.padding}" w:after="{cell.padding}"/>'
                f'<w:jc w:val="{cell.align}"/>{font}</w:pPr>{runs}</w:p></w:tc>')

    def table(self, table):
        edges = [round(self.width * sum(table.weights[:i]) / sum(table.weights)) for i in range(len(table.weights) + 1)]
        widths = [right - left for left, right in zip(edges, edges[1:])]
        borders = "".join(f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
                          for side in ("top", "left", "bottom", "right", "insideH", "insideV"))
        self.headings = self.headings + [len(self.body)] if table.heading else []
        rows = "".join(f"<w:tr><w:trPr>{'<w:cantSplit/>' * (not table.breakable)}</w:trPr>"
                       + "".join(self.cell(cell, width, table.heading) for cell, width in zip(row, widths)) + "</w:tr>"
                       for row in table.rows)
        self.body.append(f'<w:tbl><w:tblPr><w:tblW w:w="{self.width}" w:type="dxa"/><w:tblBorders>{borders}'
                         '</w:tblBorders><w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="70" w:type="dxa"/>'
                         '<w:right w:w="70" w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid>'
                         + "".join(f'<w:gridCol w:w="{width}"/>' for width in widths) + f"</w:tblGrid>{rows}</w:tbl>")
        while table.repeated and self.headings:
            index = self.headings.pop()
            self.body[index] = self.body[index].replace("</w:trPr>", "<w:tblHeader/></w:trPr>")

    def to_bytes(self, single_section):
        parts = {
            "styles": f'<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" '
                      'w:hAnsi="Times New Roman" w:cs="Times New Roman"/><w:sz w:val="20"/><w:lang w:val="ru-RU"/>'
                      '</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults><w:style w:type="paragraph" '
                      'w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style></w:styles>',
            "settings": f'<w:settings {W}><w:compat><w:compatSetting w:name="compatibilityMode" '
                        'w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat></w:settings>',
            "header": f'<w:hdr {W}><w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:t xml:space="preserve">Лист № '
                      '</w:t></w:r><w:fldSimple w:instr="PAGE"><w:r><w:t>2</w:t></w:r></w:fldSimple></w:p></w:hdr>',
        }
        return word_template(f"<w:document {W}><w:body>{''.join(self.body)}"
                             f"{self.section_properties(single_section)}</w:body></w:document>", parts)


def word_template(document, parts):
    """A template package of the main part and the named parts ("styles", "settings", "header") beside it."""
    kinds = {"document": "template.main", **{name: name for name in parts}}
    types = "".join(f'<Override PartName="/word/{name}.xml" ContentType="application/'
                    f'vnd.openxmlformats-officedocument.wordprocessingml.{kind}+xml"/>' for name, kind in kinds.items())
    return package({
        "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
                               f'relationships+xml"/>{types}</Types>',
        "_rels/.rels": relationships({"officeDocument": "word/document.xml"}),
        "word/_rels/document.xml.rels": relationships({name: f"{name}.xml" for name in parts}),
        "word/document.xml": document,
        **{f"word/{name}.xml": xml for name, xml in parts.items()},
    })


def relationships(targets):
    items = "".join(f'<Relationship Id="{kind}" Type="{RELATIONS}/{kind}" Target="{target}"/>'
                    for kind, target in targets.items())
    return f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{items}</Relationships>'


def package(parts, media_type=None):
    """A ZIP archive of XML parts, the same bytes for the same parts."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        if media_type:
            archive.writestr(zipfile.ZipInfo("mimetype"), media_type)
        for name, xml in parts.items():
            archive.writestr(zipfile.ZipInfo(name), HEAD + xml, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def macro_template():
    """An empty ".ott" whose module Standard.Module1 is FormGen.bas."""
    media_type = "application/vnd.oasis.opendocument.text-template"
    library = 'xmlns:library="http://openoffice.org/2000/library"'
    basic = escape(Path(__file__).with_name("FormGen.bas").read_text(encoding="utf-8"))
    parts = {
        "content.xml": '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                       'office:version="1.2"><office:body><office:text/></office:body></office:document-content>',
        "Basic/script-lc.xml": f'<library:libraries {library}><library:library library:name="Standard" '
                               'library:link="false"/></library:libraries>',
        "Basic/Standard/script-lb.xml": f'<library:library {library} library:name="Standard">'
                                        '<library:element library:name="Module1"/></library:library>',
        "Basic/Standard/Module1.xml": '<script:module xmlns:script="http://openoffice.org/2000/script" '
                                      f'script:name="Module1" script:language="StarBasic">{basic}</script:module>',
    }
    entries = "".join(f'<manifest:file-entry manifest:full-path="{name}" manifest:media-type="{kind}"/>'
                      for name, kind in {"/": media_type, **dict.fromkeys(parts, "text/xml")}.items())
    parts["META-INF/manifest.xml"] = ('<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:'
                                      f'manifest:1.0" manifest:version="1.2">{entries}</manifest:manifest>')
    return package(parts, media_type)
