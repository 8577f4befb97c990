"""The template of the printed view of a forest development project: "Шаблоны/ПроверкаПОЛ.dot" of the forest kinds.

The printed view fills it by bookmarks: the two-column tables at "Преамбула1" and "Общие1" get rows, every other
bookmark gets the table of its section, and the section of a use kind that the file lacks is removed whole. A use
kind's section is marked by a bookmark made of its caption in the form with blanks as "_", cut to the 40 letters that
a bookmark's name may hold; the captions must therefore differ in their first 40 letters and hold no punctuation.
"""
from xml.sax.saxutils import escape

from kinds.forest_project import USES
from .packages import MARGINS, PAGE, TEXT_WIDTH, W, word_template

NAME = "ПроверкаПОЛ.dot"
BOOKMARK_LENGTH = 40


def bookmark(caption):
    """The bookmark of a use kind's section, as the printed view looks it up."""
    return caption.replace(" ", "_")[:BOOKMARK_LENGTH]

# The headings of the project in its order, each with the bookmarks of its tables.
GENERAL = [
    ("Сведения о лесном участке", ["ПереченьВыделов1", "Распределение1", "ЛесныеВыдела1", "ОсобоОхраняемые1",
                                   "Загрязнения1", "РедкиеЖивотные1", "Изыскания1", "Обременения1"]),
    ("Лесная инфраструктура", ["ОбъектыХарактеристика1", "ОбъектыОбъем1"]),
    ("Охрана и защита лесов", ["КлассыПожароопасности1", "ВодныеОбъекты1", "ПожарноеОбустройство1",
                               "ПожарнаяТехника1", "ЗащитаЛесов1", "ВредныеОрганизмы1", "ГибельЛесов1",
                               "СанитарныеМероприятия1", "МероприятияРадио1", "ВыделаРадио1"]),
    ("Воспроизводство лесов", ["Лесовосстановление1", "ПлановыеОбъемы1", "ЕжегодныеОбъемы1",
                               "ВыделаЛесовосстановление1", "ВыделаУход1", "ВидыУходаЗаЛесами1", "ОхранаПрироды1"]),
]
# The places of the use kinds' tables and texts, in the order in which the project's XML holds them, which numbers
# the tables; one place serves an element that the formats renamed. The three of agriculture begin with a Latin "C".
USE_TABLES = {
    "woodHarvesting": ["ОбъемЗаготовкиДревесины1", "ВыделаЗаготовкиДревесины1"],
    "resinHarvesting": ["ЖивицаТехнологии1", "ЖивицаОбъемы1", "ЖивицаРасположение1"],
    "nonTimberResourcesHarvesting": ["НедревесныеТехнологии1", "НедревесныеОбъемы1", "НедревесныеРасположение1"],
    "foodForestrResourcesHarvesting": ["ПищевыеХарактеристики1", "ПищевыеТехнологии1", "ПищевыеОбъемы1",
                                       "ПищевыеРасположение1"],
    "hunting": ["ОхотаОбъекты1", "ОхотаОбъемы1", "ОхотаМероприятия1"],
    "agriculture": ["CХТехнологии1", "CХОбъемы1", "CХРасположение1"],
    "fishing": ["РыболовствоРаботы1", "РыболовствоОбъекты1"],
    "researchActivities": ["НаукаРаботы1", "НаукаОбъемы1"],
    "recreation": ["РекреацияВедомость1", "РекреацияОкс1", "РекреацияНеОкс1", "РекреацияОбъем1"],
    "forestPlantations": ["ПлантацииРаботы1", "ПлантацииРасположение1"],
    "forestNurseries": ["ПитомникиРаботы1", "ПитомникиРасположение1"],
    "plantGrowing": ["РастенияРаботы1", "РастенияОбъемы1"],
    "geology": ["ГеологияРаботы1", "ГеологияОбъекты1", "ГеологияОбъем1", "ГеологияРекультивация1"],
    "hydrology": ["ГидроРаботы1", "ГидроОбъекты1", "ГидроОбъемы1"],
    "linearObjects": ["ЛинейкаХарактеристики1", "ЛинейкаОбъекты1", "ЛинейкаОбъемы1"],
    "timberProcessing": ["ЛесопереработкаХарактеристики1", "ЛесопереработкаОбъекты1", "ЛесопереработкаОбъемы1"],
    "surveyWork": ["ИзысканияОбъемы1"],
}


class Body:
    def __init__(self):
        self.parts = []
        self.marks = 0

    def mark(self, name):
        self.marks += 1
        return f'<w:bookmarkStart w:id="{self.marks}" w:name="{escape(name)}"/><w:bookmarkEnd w:id="{self.marks}"/>'

    def paragraph(self, text="", style=None, marks=(), align=None, extra=""):
        properties = (f'<w:pStyle w:val="{style}"/>' if style else "") + (f'<w:jc w:val="{align}"/>' if align else "")
        run = f'<w:r><w:t xml:space="preserve">{escape(text)}</w:t></w:r>' if text else ""
        self.parts.append(f'<w:p><w:pPr>{properties}{extra}</w:pPr>{"".join(self.mark(m) for m in marks)}{run}</w:p>')

    def field_of_contents(self):
        self.parts.append('<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve">'
                          ' TOC \\o "1-3" \\h \\u </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/>'
                          '</w:r><w:r><w:t>Оглавление</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>')

    def two_columns(self, mark, first, second):
        width = TEXT_WIDTH // 2
        borders = "".join(f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
                          for side in ("top", "left", "bottom", "right", "insideH", "insideV"))
        cells = (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr><w:p>{self.mark(mark)}'
                 f'<w:r><w:rPr><w:b/></w:rPr><w:t>{escape(first)}</w:t></w:r></w:p></w:tc>'
                 f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr><w:p><w:r><w:rPr><w:b/></w:rPr>'
                 f'<w:t>{escape(second)}</w:t></w:r></w:p></w:tc>')
        self.parts.append(f'<w:tbl><w:tblPr><w:tblW w:w="{2 * width}" w:type="dxa"/><w:tblBorders>{borders}'
                          f'</w:tblBorders><w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid><w:gridCol w:w="{width}"/>'
                          f'<w:gridCol w:w="{width}"/></w:tblGrid><w:tr>{cells}</w:tr></w:tbl>')
        self.paragraph()

    def section_break(self):
        self.paragraph(extra=section_properties())


def section_properties():
    margins = " ".join(f'w:{side}="{size}"' for side, size in MARGINS.items())
    return f'<w:sectPr><w:pgSz w:w="{PAGE[0]}" w:h="{PAGE[1]}"/><w:pgMar {margins}/></w:sectPr>'


def styles():
    def heading(level, size):
        return (f'<w:style w:type="paragraph" w:styleId="Heading{level}"><w:name w:val="heading {level}"/>'
                f'<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:keepNext/><w:spacing w:before="240" '
                f'w:after="120"/><w:outlineLvl w:val="{level - 1}"/></w:pPr><w:rPr><w:b/><w:sz w:val="{size}"/>'
                '</w:rPr></w:style>')
    return (f'<w:styles {W}><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" '
            'w:hAnsi="Times New Roman" w:cs="Times New Roman"/><w:sz w:val="24"/><w:lang w:val="ru-RU"/></w:rPr>'
            '</w:rPrDefault><w:pPrDefault/></w:docDefaults><w:style w:type="paragraph" w:default="1" '
            'w:styleId="Normal"><w:name w:val="Normal"/></w:style><w:style w:type="paragraph" w:styleId="Title">'
            '<w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:b/>'
            f'<w:sz w:val="36"/></w:rPr></w:style>{heading(1, 30)}{heading(2, 26)}</w:styles>')


def template():
    body = Body()
    body.paragraph("Проект освоения лесов", "Title")
    body.paragraph("Оглавление", align="center")
    body.field_of_contents()
    body.section_break()
    body.paragraph("Преамбула", "Heading1")
    body.two_columns("Преамбула1", "Сведение", "Значение")
    body.paragraph("Введение", "Heading1")
    body.paragraph(marks=["Введение1"])
    body.paragraph("Договор", "Heading2")
    body.paragraph(marks=["Контракт1"])
    body.paragraph("Общие сведения", "Heading1")
    body.two_columns("Общие1", "Сведение", "Значение")
    body.paragraph("Разработчик проекта", "Heading2")
    body.paragraph(marks=["Разработчик1"])
    for heading, marks in GENERAL:
        body.paragraph(heading, "Heading1")
        body.paragraph()  # what stands before the first table goes here, not into the heading
        for mark in marks:
            body.paragraph(marks=[mark])
    for use, caption in USES:
        body.section_break()
        body.paragraph(caption, "Heading1", marks=[bookmark(caption)])
        body.paragraph()
        for mark in USE_TABLES.get(use, []):
            body.paragraph(marks=[mark])
    parts = {"styles": styles(),
             "settings": f'<w:settings {W}><w:updateFields w:val="true"/><w:compat><w:compatSetting '
                         'w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/>'
                         '</w:compat></w:settings>'}
    return word_template(f'<w:document {W}><w:body>{"".join(body.parts)}{section_properties()}</w:body></w:document>',
                         parts)
