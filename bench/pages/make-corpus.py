#!/usr/bin/env python3
"""Questions, bank and exam pages of the page evaluation.

The bank is the demo bank with groups of questions that share a stem but not their options and
answers (same-stem.csv). Besides its questions the pages show questions it lacks (absent.csv,
written for this evaluation, and tests/search/not_in_bank.txt) and bank questions with their
meaning changed in one place (a figure, a negation, an opposite word), none of which may get an
answer. Every question is split into the dev part or the held-out part (the questions sharing a
stem, and a changed question with its original, go together) and laid out on pages of six
layouts, each question in two of them.

    make-corpus.py OUTDIR [--bank-tool build/tools/bank/qinglan-bank] [--seed N]
    make-corpus.py OUTDIR --fresh NAME | --option-changes NAME | --new-part NAME [--render-seed N]

--fresh lays the held-out part's questions out anew with absent questions and changes of its own;
--option-changes takes the dev part's bank questions with one option's meaning changed (their
stem is the bank's: only a whole block of one is another question); --new-part makes a part of
bank questions no earlier part held (bank-NAME.csv and the demo bank's later rows), absent ones
(absent-NAME.csv), and changes of the stem and of one option.

OUTDIR gets bank.csv and bank.slg (built with the bank tool), pages/*.html and elements.json:
one entry per question shown on a page, with what a copy of it must find. capture.js then copies
and photographs every element in chromium.
"""
import argparse
import csv
import hashlib
import html
import importlib.util
import json
import pathlib
import random
import re
import subprocess
import sys
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
LAYOUTS = ["radio", "table", "card", "inline", "anticopy", "quiz"]
FONTS = ["WenQuanYi Micro Hei", "Noto Sans CJK SC", "AR PL UMing CN"]
SIZES = [14, 15, 16, 17, 18]
PER_PAGE = 18
LAYOUTS_PER_QUESTION = 2
DEV_SHARE = 0.6

# The bank's several ways of storing options, as the recognition evaluation reads them.
_spec = importlib.util.spec_from_file_location("ocr_pictures", ROOT / "bench/ocr/make-pictures.py")
_ocr = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_ocr)
split_options = _ocr.split_options


def loose(text):
    """Letters, digits and ideographs only, full width folded: about what the lookup compares."""
    out = []
    for c in text:
        if "\uff01" <= c <= "\uff5e":
            c = chr(ord(c) - 0xfee0)
        if c.isalnum():
            out.append(c.lower())
    return "".join(out)


def lookup_loose(text):
    """The lookup's own loose form (NFKC, case folded, only letters, digits and ideographs): a
    piece of an absent or changed question whose lookup_loose stands in a bank question's would
    rightly be answered with that question, so the generator never shows one."""
    return "".join(c for c in unicodedata.normalize("NFKC", text).casefold() if c.isalnum())


def stands_in_bank(text, bank_loose):
    lt = lookup_loose(text)
    return bool(lt) and any(lt in b for b in bank_loose)


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def write_bank(rows, path):
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, quoting=csv.QUOTE_MINIMAL, lineterminator="\n")
        w.writerow(["科目", "题目内容", "选项", "标准答案", "编号"])
        for i, r in enumerate(rows, 1):
            w.writerow([r["科目"], r["题目内容"], r["选项"], r["标准答案"], i])


def question_type(answer, options):
    if answer in ("正确", "错误", "对", "错", "√", "×"):
        return "判断题"
    if not options:
        return "填空题"
    return "多选题" if re.fullmatch(r"[A-Za-z]{2,}", answer or "") else "单选题"


# Meaning changes, each at a place drawn at random among those where it applies: a figure, a
# number word before a measure word, a negation added or dropped, an opposite word.
NEGATION_ADDED = [("属于", "不属于"), ("包括", "不包括"), ("应当", "不应当"), ("可以", "不可以"),
                  ("能够", "不能够"), ("需要", "不需要"), ("有利于", "不利于"), ("必须", "不必"),
                  ("是", "不是")]
NEGATION_DROPPED = [("不属于", "属于"), ("不包括", "包括"), ("不得", "可以"), ("不是", "是"),
                    ("不能", "能"), ("不应", "应"), ("无需", "需要"), ("不宜", "宜"), ("不利", "有利"),
                    ("未", "已")]
OPPOSITES = [("最高", "最低"), ("最低", "最高"), ("最大", "最小"), ("最小", "最大"), ("高于", "低于"),
             ("低于", "高于"), ("增加", "减少"), ("减少", "增加"), ("提高", "降低"), ("降低", "提高"),
             ("之前", "之后"), ("之后", "之前"), ("以上", "以下"), ("以下", "以上"), ("正确", "错误"),
             ("错误", "正确"), ("内部", "外部"), ("上级", "下级"), ("主要", "次要"), ("积极", "消极"),
             ("直接", "间接"), ("公开", "保密"), ("合法", "违法"), ("有效", "无效"), ("允许", "禁止"),
             ("禁止", "允许"), ("国内", "国外"), ("强制性", "推荐性"), ("推荐性", "强制性"),
             ("绝密", "机密"), ("机密", "秘密"), ("长期", "短期"), ("多数", "少数"), ("优点", "缺点"),
             ("个人", "集体"), ("安全", "危险"), ("首先", "最后"), ("先", "后")]
NUMBER_WORDS = "一二三四五六七八九十两"
MEASURES = "级年个种项类次日天倍层条大月周"


# A bank's own numbering of a question ("[1]下列…", "【2】", "3、") is no part of its meaning: a
# change there would make a "changed" question that is the same question.
TAG = re.compile(r"[\[【［〔(（]\s*\d+\s*[\]】］〕)）]|^\s*\d+\s*[.、．]")


def in_tag(text, start, end):
    return any(m.start() <= start and end <= m.end() for m in TAG.finditer(text))


def meaning_change(text, rng, skip_tags=False, extra=(), skip=()):
    """(kind, changed text, position of the change) or None. skip_tags leaves the question's
    numbering alone; extra adds (kind, table) pairs of changes; skip leaves out some pairs."""
    places = []
    for m in re.finditer(r"\d+", text):
        n = int(m.group())
        new = n + 1 if n >= 1900 else n + rng.choice([1, 2, 5, 10])
        if not (skip_tags and in_tag(text, m.start(), m.end())):
            places.append(("figure", m.start(), m.end(), str(new)))
    for m in re.finditer(f"[{NUMBER_WORDS}](?=[{MEASURES}])", text):
        if m.start() > 0 and text[m.start() - 1] in "统唯之万第":
            continue
        other = rng.choice([c for c in "二三四五六七八十" if c != m.group()])
        places.append(("number word", m.start(), m.end(), other))
    for kind, table in (("negation added", NEGATION_ADDED), ("negation dropped", NEGATION_DROPPED),
                        ("opposite word", OPPOSITES)) + tuple(extra):
        for a, b in table:
            if (a, b) in skip:
                continue
            for m in re.finditer(re.escape(a), text):
                if kind == "negation added" and text[max(0, m.start() - 1):m.start()] in ("不", "非", "无"):
                    continue
                places.append((kind, m.start(), m.end(), b))
    if not places:
        return None
    kinds = sorted({p[0] for p in places})
    # 是 → 不是 fits nearly every question; the rarer changes are taken first more often.
    if len(kinds) > 1 and "negation added" in kinds and rng.random() < 0.6:
        kinds.remove("negation added")
    kind = rng.choice(kinds)
    _, start, end, new = rng.choice([p for p in places if p[0] == kind])
    return kind, text[:start] + new + text[end:], start


def in_dev(key, seed):
    digest = hashlib.sha256(f"{seed}:{key}".encode()).digest()
    return int.from_bytes(digest[:8], "big") / 2**64 < DEV_SHARE


def build_questions(seed, bank_csv=None, demo_bank=None):
    rng = random.Random(seed)
    same = read_csv(HERE / "same-stem.csv")
    if bank_csv:
        # The bank of an earlier corpus, so that its questions and pages come out as they did
        # while the demo bank has grown since.
        rows = [{k: v for k, v in r.items() if k != "编号"} for r in read_csv(bank_csv)]
        demo = rows[:len(rows) - len(same)]
        if rows[len(demo):] != [{k: v for k, v in r.items() if k != "编号"} for r in same]:
            sys.exit(f"{bank_csv} does not end with same-stem.csv")
    else:
        demo = read_csv(demo_bank or ROOT / "resources/bank/questions.csv")
    bank = [dict(r) for r in demo + same]
    bank_loose = [loose(r["题目内容"]) for r in bank]
    lookup_bank = [lookup_loose(r["题目内容"]) for r in bank]
    by_stem = {}
    for i, r in enumerate(bank):
        by_stem.setdefault(bank_loose[i], []).append(i)
    questions = []
    for i, r in enumerate(bank):
        options = split_options(r["选项"])
        qtype = question_type(r["标准答案"].strip(), options)
        if qtype == "判断题" and not options:
            options = ["正确", "错误"]
        questions.append({
            "kind": "bank", "stem": r["题目内容"].strip(), "options": options, "type": qtype,
            "subject": r["科目"], "expect": {"题目内容": r["题目内容"], "选项": r["选项"]},
            "group": [{"题目内容": bank[j]["题目内容"], "选项": bank[j]["选项"]}
                      for j in by_stem[bank_loose[i]]],
            "key": "stem:" + bank_loose[i]})
    # Questions the bank lacks: this evaluation's own, with their options, and the search tests'
    # list, given options a page would show for their kind.
    choice_options = [split_options(r["选项"]) for r in demo
                      if question_type(r["标准答案"].strip(), split_options(r["选项"])) == "单选题"]
    absent = [(r["科目"], r["题目内容"], r["选项"].split(";")) for r in read_csv(HERE / "absent.csv")]
    for line in (ROOT / "tests/search/not_in_bank.txt").read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line:
            continue
        if "____" in line:
            options = []
        elif re.search(r"[（(]\s*[）)]", line):
            options = rng.choice(choice_options)
        else:
            options = rng.choice([["正确", "错误"], ["对", "错"]])
        absent.append(("", line, options))
    for subject, text, options in absent:
        if any(loose(text) in b for b in bank_loose) or stands_in_bank(text, lookup_bank):
            continue  # it stands in a bank question after all
        questions.append({
            "kind": "absent", "stem": text, "options": options,
            "type": "判断题" if options in (["正确", "错误"], ["对", "错"]) else
                    ("填空题" if not options else "单选题"),
            "subject": subject, "expect": None, "group": [], "key": "absent:" + loose(text)})
    # One changed copy of a sample of the bank's questions, the options left as they were.
    originals = [q for q in questions if q["kind"] == "bank"]
    rng.shuffle(originals)
    questions += changed_questions(originals, bank_loose, rng, 120,
                                   lambda q: random.Random(f"{seed}:{q['key']}:change"))
    for q in questions:
        q["split"] = "dev" if in_dev(q["key"], seed) else "heldout"
    return bank, questions


def changed_questions(originals, bank_loose, rng, most, redraw_rng, extra=()):
    """Up to `most` changed copies of the originals, in their order. A change drawn in the
    question's own numbering is drawn again elsewhere with redraw_rng(q), so that rng goes on as
    it went before such changes were refused and the other questions stay as they were."""
    out = []
    lookup_bank = [lookup_loose(b) for b in bank_loose]
    for q in originals:
        if len(out) >= most:
            break
        change = meaning_change(q["stem"], rng, extra=extra)
        if change and change[0] == "figure" and in_tag(q["stem"], change[2], change[2] + 1):
            change = meaning_change(q["stem"], redraw_rng(q), skip_tags=True, extra=extra)
        if not change:
            continue
        kind, text, at = change
        lt = loose(text)
        if lt == loose(q["stem"]) or any(lt in b or (b and b in lt) for b in bank_loose):
            continue
        if lookup_loose(text) == lookup_loose(q["stem"]) or stands_in_bank(text, lookup_bank):
            continue
        out.append({
            "kind": "changed", "change": kind, "changedAt": at, "original": q["stem"],
            "stem": text, "options": q["options"], "type": q["type"], "subject": q["subject"],
            "expect": None, "group": [], "key": q["key"]})
    return out


# A fresh held-out part: the held-out part's bank questions and absent ones on pages drawn anew,
# with absent questions written for it (absent-heldout2.csv) and meaning changes drawn anew,
# some of them of words no other part changes.
FRESH_OPPOSITES = [("上升", "下降"), ("下降", "上升"), ("扩大", "缩小"), ("缩小", "扩大"), ("开始", "结束"),
                   ("结束", "开始"), ("支持", "反对"), ("同意", "反对"), ("主动", "被动"), ("被动", "主动"),
                   ("集中", "分散"), ("全部", "部分"), ("所有", "部分"), ("大于", "小于"), ("小于", "大于"),
                   ("多于", "少于"), ("早于", "晚于"), ("正面", "负面"), ("负面", "正面"), ("容易", "困难"),
                   ("简单", "复杂"), ("复杂", "简单"), ("加强", "削弱"), ("增强", "减弱"), ("进口", "出口"),
                   ("出口", "进口"), ("输入", "输出"), ("输出", "输入"), ("上限", "下限"), ("下限", "上限"),
                   ("必须", "可以"), ("应当", "可以"), ("个人", "单位"), ("单位", "个人"), ("中央", "地方"),
                   ("地方", "中央"), ("书面", "口头"), ("口头", "书面"), ("事前", "事后"), ("事后", "事前")]
FRESH_NEGATIONS = [("具有", "不具有"), ("存在", "不存在"), ("适用", "不适用"), ("符合", "不符合"),
                   ("承担", "不承担"), ("影响", "不影响"), ("构成", "不构成"), ("可能", "不可能")]
FRESH_CHANGES = (("opposite word", FRESH_OPPOSITES), ("negation added", FRESH_NEGATIONS))


def fresh_questions(questions, bank, seed, name, render_seed):
    rng = random.Random(render_seed)
    bank_loose = [loose(r["题目内容"]) for r in bank]
    lookup_bank = [lookup_loose(b) for b in bank_loose]
    held = [dict(q) for q in questions if q["split"] == "heldout" and q["kind"] != "changed"]
    choice_options = [q["options"] for q in questions if q["kind"] == "bank" and q["type"] == "单选题"]
    for r in read_csv(HERE / f"absent-{name}.csv"):
        text = r["题目内容"]
        if stands_in_bank(text, lookup_bank):
            print(f"left out, stands in a bank question: {text}", file=sys.stderr)
            continue
        options = r["选项"].split(";") if r["选项"] else []
        if options == ["?"]:
            options = rng.choice(choice_options)
        held.append({
            "kind": "absent", "stem": text, "options": options,
            "type": "判断题" if options in (["正确", "错误"], ["对", "错"]) else
                    ("填空题" if not options else "单选题"),
            "subject": r["科目"], "expect": None, "group": [], "key": "absent:" + loose(text)})
    originals = [q for q in held if q["kind"] == "bank"]
    rng.shuffle(originals)
    held += changed_questions(originals, bank_loose, rng, 60,
                              lambda q: random.Random(f"{render_seed}:{q['key']}:change"),
                              extra=FRESH_CHANGES)
    for q in held:
        q["split"] = name
    return held



# Changes of one option, the stem left as it was: a figure, an opposite word, a negation added, or
# another entity of the same sort (a body, a law, a place, a protocol, a book, a person).
ENTITY_SWAPS = [("国务院", "全国人大常委会"), ("全国人民代表大会", "全国政协"), ("最高人民法院", "最高人民检察院"),
                ("最高人民检察院", "最高人民法院"), ("公安", "海关"), ("国家知识产权局", "国家版权局"),
                ("科学技术部", "教育部"), ("工业和信息化部", "商务部"), ("国家标准化管理委员会", "国家市场监督管理总局"),
                ("刑法", "刑事诉讼法"), ("民法典", "合同法"), ("宪法", "党章"), ("立法法", "监察法"),
                ("行政处罚法", "行政许可法"), ("北京", "上海"), ("上海", "广州"), ("中国", "日本"), ("美国", "英国"),
                ("孔子", "荀子"), ("孟子", "庄子"), ("老子", "墨子"), ("韩非", "商鞅"), ("《论语》", "《大学》"),
                ("《史记》", "《汉书》"), ("《诗经》", "《尚书》"), ("唐律", "宋刑统"), ("HTTP", "HTTPS"),
                ("FTP", "SFTP"), ("SMTP", "POP3"), ("TCP", "UDP"), ("DES", "3DES"), ("SM4", "SM2"), ("ISO", "ANSI"),
                ("WTO", "WHO"), ("IEC", "IEEE"), ("5G", "4G"), ("NFC", "RFID"), ("VR", "MR"), ("IoT", "IoV"),
                ("Gigabit", "Megabit"), ("太阳能", "地热能"), ("风能", "潮汐能"), ("煤炭", "石油"), ("月球", "火星"),
                ("火星", "金星"), ("墨子号", "悟空号"), ("天宫", "天和"), ("哈勃", "韦布"), ("微信", "微博"),
                ("U盘", "光盘"), ("笔记本电脑", "平板电脑"), ("打印机", "复印机"), ("电梯", "楼梯"), ("高处", "低处"),
                ("部门", "单位"), ("病毒", "木马"), ("防火墙", "杀毒软件"), ("邮件", "短信"), ("浏览器", "播放器")]
OPTION_CHANGES = (("entity name", ENTITY_SWAPS),)
# Changes that read as nonsense in an option (危险培训, 后处置后报告) or repeat a word of it.
OPTION_SKIP = {("安全", "危险"), ("公开", "保密"), ("先", "后"), ("首先", "最后"), ("绝密", "机密"),
               ("机密", "秘密"), ("未", "已")}


def option_change(q, rng, rows_of_stem, extra=()):
    """(kind, index, changed option) or None: one option of the question changed in meaning, the
    changed text standing in none of the options of the bank's questions with this stem (a copy
    whose options fit none of them is another question)."""
    if q["type"] == "判断题" or len(q["options"]) < 2:
        return None
    held = [lookup_loose(r["选项"]) for r in rows_of_stem]
    held_each = {lookup_loose(o) for r in rows_of_stem for o in split_options(r["选项"])}
    order = list(range(len(q["options"])))
    rng.shuffle(order)
    for i in order:
        change = meaning_change(q["options"][i], rng, extra=OPTION_CHANGES + tuple(extra),
                                skip=OPTION_SKIP)
        if not change:
            continue
        kind, text, _ = change
        lt = lookup_loose(text)
        if not lt or lt == lookup_loose(q["options"][i]) or lt in held_each:
            continue
        if any(lt in h for h in held):
            continue
        return kind, i, text
    return None


def option_changed_questions(originals, bank, rng, most, extra=()):
    """Up to `most` copies of the originals, in their order, with one option's meaning changed."""
    rows_by_stem = {}
    for r in bank:
        rows_by_stem.setdefault(loose(r["题目内容"]), []).append(r)
    out = []
    for q in originals:
        if len(out) >= most:
            break
        change = option_change(q, rng, rows_by_stem[loose(q["stem"])], extra)
        if not change:
            continue
        kind, i, text = change
        options = list(q["options"])
        original_option, options[i] = options[i], text
        out.append({
            "kind": "changed", "change": "option: " + kind, "changedOption": i,
            "originalOption": original_option, "original": q["stem"], "stem": q["stem"],
            "options": options, "type": q["type"], "subject": q["subject"], "expect": None,
            "group": [], "key": q["key"],
            # Only the whole block differs from a bank question: its stem is the bank's.
            "copies": ["block"], "photo": True})
    return out


# A held-out part of questions no earlier part held: the demo bank's rows added after the
# earlier parts were made and bank questions written for it (bank-NAME.csv, some sharing a
# stem), absent questions written for it (absent-NAME.csv), and changes of the stem, among them
# of words no other part changes, and of one option.
# The demo bank's last row the parts before it showed: the later rows are the part's own.
EARLIER_LAST_NUMBER = {"heldout3": 250, "heldout4": 251}
# The new parts before it: the questions written for them stay in its bank, never shown, so that
# its own have neighbours that are not theirs, and it may hold none of them.
EARLIER_NEW_PARTS = {"heldout3": [], "heldout4": ["heldout3"]}
# The questions the earlier parts showed that no bank holds: a new part's questions stand in none
# of them and hold none, or they would be no news to the lookup. The third part was written before
# this was checked (six of its questions hold one of theirs or stand in one) and keeps them.
EARLIER_ABSENT = {"heldout3": [],
                  "heldout4": ["bench/pages/absent.csv", "bench/pages/absent-heldout2.csv",
                               "bench/pages/absent-heldout3.csv", "tests/search/not_in_bank.txt"]}
THIRD_OPPOSITES = [("城市", "农村"), ("农村", "城市"), ("白天", "夜间"), ("夜间", "白天"), ("成年人", "未成年人"),
                   ("每年", "每月"), ("东部", "西部"), ("民事", "刑事"), ("刑事", "民事"), ("首次", "再次"), ("免费", "收费"),
                   ("实名", "匿名"), ("线上", "线下"), ("线下", "线上"), ("横向", "纵向"), ("定性", "定量"),
                   ("定量", "定性"), ("显性", "隐性"), ("隐性", "显性"), ("对称", "非对称"), ("静态", "动态"),
                   ("动态", "静态"), ("左侧", "右侧"), ("前方", "后方"), ("冷敷", "热敷"), ("热敷", "冷敷"),
                   ("授权", "未经授权"), ("原件", "复印件"), ("双方", "单方"), ("独立", "联合"), ("领先", "落后")]
THIRD_NEGATIONS = [("涉及", "不涉及"), ("要求", "不要求"), ("导致", "不会导致"), ("依赖", "不依赖"),
                   ("包含", "不包含"), ("取决于", "不取决于")]
THIRD_CHANGES = (("opposite word, new", THIRD_OPPOSITES), ("negation added, new", THIRD_NEGATIONS))


def bank_question(r, rows_of_stem):
    options = split_options(r["选项"])
    qtype = question_type(r["标准答案"].strip(), options)
    if qtype == "判断题" and not options:
        options = ["正确", "错误"]
    return {"kind": "bank", "stem": r["题目内容"].strip(), "options": options, "type": qtype,
            "subject": r["科目"], "expect": {"题目内容": r["题目内容"], "选项": r["选项"]},
            "group": [{"题目内容": g["题目内容"], "选项": g["选项"]} for g in rows_of_stem],
            "key": "stem:" + loose(r["题目内容"])}


def earlier_absent(name):
    texts = []
    for path in EARLIER_ABSENT[name]:
        if path.endswith(".csv"):
            texts += [r["题目内容"] for r in read_csv(ROOT / path)]
        else:
            texts += [line.strip() for line in (ROOT / path).read_text(encoding="utf-8").splitlines()
                      if line.strip()]
    return texts


def holds_or_stands_in(lt, others):
    return bool(lt) and any(o and (lt in o or o in lt) for o in others)


def new_part_questions(name, render_seed, demo_bank=None):
    demo = read_csv(demo_bank or ROOT / "resources/bank/questions.csv")
    same = read_csv(HERE / "same-stem.csv")
    earlier = [r for part in EARLIER_NEW_PARTS[name] for r in read_csv(HERE / f"bank-{part}.csv")]
    written = read_csv(HERE / f"bank-{name}.csv")
    last = EARLIER_LAST_NUMBER[name]
    earlier_stems = {loose(r["题目内容"]) for r in demo + same + earlier
                     if r in same or r in earlier or int(r["编号"] or 0) <= last}
    unused = [r for r in demo if int(r["编号"]) > last]
    earlier_lookup = [lookup_loose(b["题目内容"]) for b in demo + same + earlier]
    shown = [lookup_loose(t) for t in earlier_absent(name)]
    for r in written:
        lt = lookup_loose(r["题目内容"])
        if (loose(r["题目内容"]) in earlier_stems or stands_in_bank(r["题目内容"], earlier_lookup)
                or any(b in lt for b in earlier_lookup) or holds_or_stands_in(lt, shown)):
            sys.exit(f"bank-{name}.csv: stands in an earlier question or holds one: {r['题目内容']}")
    bank = [{k: r[k] for k in ("科目", "题目内容", "选项", "标准答案")}
            for r in demo + same + earlier + written]
    bank_loose = [loose(r["题目内容"]) for r in bank]
    lookup_bank = [lookup_loose(r["题目内容"]) for r in bank]
    rows_by_stem = {}
    for r in bank:
        rows_by_stem.setdefault(loose(r["题目内容"]), []).append(r)
    rng = random.Random(render_seed)
    questions = [bank_question(r, rows_by_stem[loose(r["题目内容"])]) for r in unused + written]
    originals = list(questions)
    choice_options = [q["options"] for q in questions if q["type"] == "单选题"]
    for r in read_csv(HERE / f"absent-{name}.csv"):
        text = r["题目内容"]
        if holds_or_stands_in(lookup_loose(text), shown):
            sys.exit(f"absent-{name}.csv: stands in an earlier question or holds one: {text}")
        if stands_in_bank(text, lookup_bank) or any(
                b and b in lookup_loose(text) for b in lookup_bank):
            print(f"left out, stands in a bank question or holds one: {text}", file=sys.stderr)
            continue
        options = r["选项"].split(";") if r["选项"] else []
        if options == ["?"]:
            options = rng.choice(choice_options)
        questions.append({
            "kind": "absent", "stem": text, "options": options,
            "type": "判断题" if options in (["正确", "错误"], ["对", "错"]) else
                    ("填空题" if not options else "单选题"),
            "subject": r["科目"], "expect": None, "group": [], "key": "absent:" + loose(text)})
    stems = list(originals)
    rng.shuffle(stems)
    questions += changed_questions(stems, bank_loose, rng, len(stems),
                                   lambda q: random.Random(f"{render_seed}:{q['key']}:change"),
                                   extra=FRESH_CHANGES + THIRD_CHANGES)
    options = list(originals)
    rng.shuffle(options)
    questions += option_changed_questions(options, bank, rng, len(options))
    for q in questions:
        q["split"] = name
        q["photo"] = True
    return bank, questions

# ---------------------------------------------------------------------------------------------
# Pages. Each layout draws one question as an element with class "q"; its stem is the element
# with class "stem" (the question's own text, without number, label or score) and its options
# the elements with class "opt".

LETTERS = "ABCDEFGH"


def esc(text):
    return html.escape(text, quote=False)


def score_text(rng):
    return rng.choice(["（2分）", "(2分)", "（2.0分）", "[3分]", "（1分）", "(2.0分)"])


def number_text(n, rng):
    return rng.choice([f"{n}.", f"{n}、", f"{n}．", f"第{n}题", f"({n})", f"{n}. "])


def layout_radio(q, n, rng):
    kind = "checkbox" if q["type"] == "多选题" else "radio"
    stem = f'<span class="stem">{esc(q["stem"])}</span>'
    head = f'<div class="title"><span class="no">{number_text(n, rng)}</span>{stem}'
    if rng.random() < 0.5:
        head += f'<span class="sc">{score_text(rng)}</span>'
    head += "</div>"
    # 判断题 choices come with letters on some sites, without on others.
    lettered = q["type"] != "判断题" or rng.random() < 0.5
    items = []
    for i, o in enumerate(q["options"]):
        letter = f"{LETTERS[i]}. " if lettered else ""
        items.append(f'<li><label><input type="{kind}" name="q{n}" value="{LETTERS[i]}"> '
                     f'<span class="opt">{esc(letter + o)}</span></label></li>')
    opts = f'<ul class="opts">{"".join(items)}</ul>' if items else ""
    return f'<div class="q" id="q{n}">{head}{opts}</div>'


def layout_table(q, n, rng):
    label = rng.choice([f"【{q['type']}】", "", f"[{q['type'][:2]}]"])
    rows = [f'<tr><td class="no">{n}</td><td colspan="3">{label}<span class="stem">'
            f'{esc(q["stem"])}</span>{score_text(rng) if rng.random() < 0.6 else ""}</td></tr>']
    opts = q["options"]
    if opts and rng.random() < 0.5 and len(opts) % 2 == 0:
        # two options to a row, the letter in a cell of its own
        for i in range(0, len(opts), 2):
            cells = "".join(f'<td class="letter">{LETTERS[i + k]}</td><td class="opt">{esc(opts[i + k])}</td>'
                            for k in range(2))
            rows.append(f"<tr>{cells}</tr>")
    else:
        sep = rng.choice([". ", "、", "．", ": "])
        for i, o in enumerate(opts):
            rows.append(f'<tr><td></td><td colspan="3" class="opt">{LETTERS[i]}{sep}{esc(o)}</td></tr>')
    return f'<table class="q" id="q{n}">{"".join(rows)}</table>'


def layout_card(q, n, rng):
    score = rng.choice([f"{rng.choice([1, 2, 3])}分", f"（{rng.choice([1, 2])}.0分）", f"分值：{rng.choice([2, 5])}"])
    head = (f'<div class="head"><span class="badge">【{q["type"]}】</span>'
            f'<span class="score">{score}</span></div>')
    stem = f'<div class="title">{number_text(n, rng)}<span class="stem">{esc(q["stem"])}</span></div>'
    sep = rng.choice(["、", ". ", "．"])
    opts = "".join(f'<div class="opt">{LETTERS[i]}{sep}{esc(o)}</div>' for i, o in enumerate(q["options"]))
    return f'<div class="q card" id="q{n}">{head}{stem}{opts}</div>'


def layout_inline(q, n, rng):
    stem = f'<p class="title">{number_text(n, rng)}<span class="stem">{esc(q["stem"])}</span></p>'
    style = rng.choice(["dot", "bare", "paren"])
    parts = []
    for i, o in enumerate(q["options"]):
        if style == "dot":
            parts.append(f'<span class="opt">{LETTERS[i]}. {esc(o)}</span>')
        elif style == "bare":
            parts.append(f'<span class="opt">{LETTERS[i]}{esc(o)}</span>')
        else:
            parts.append(f'<span class="opt">({LETTERS[i]}){esc(o)}</span>')
    gap = rng.choice(["&nbsp;&nbsp;&nbsp;&nbsp;", "&emsp;&emsp;", "　　", " &nbsp; "])
    line = f'<p class="line">{gap.join(parts)}</p>' if parts else ""
    return f'<div class="q" id="q{n}">{stem}{line}</div>'


JUNK = "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满县局照参红细引听该铁价严"
ZERO_WIDTH = ["\u200d", "\u200b", "\ufeff", "\u200c"]


def anticopy_text(text, rng, cls):
    """The text as anti-copy pages send it: runs a reader never sees between the characters."""
    out = []
    for c in text:
        out.append(esc(c))
        r = rng.random()
        junk = "".join(rng.choice(JUNK) for _ in range(rng.randint(1, 3)))
        if r < 0.10:
            out.append(f'<span class="{cls[0]}">{junk}</span>')  # font-size:0 by class
        elif r < 0.17:
            out.append(f'<span style="font-size:0px">{junk}</span>')
        elif r < 0.24:
            out.append(f'<span class="{cls[1]}">{junk}</span>')  # display:none by class
        elif r < 0.29:
            out.append(f'<span style="display:none">{junk}</span>')
        elif r < 0.34:
            out.append(f'<span class="{cls[2]}">{junk}</span>')  # off screen
        elif r < 0.38:
            out.append(f'<span style="position:absolute;left:-9999px;top:-9999px">{junk}</span>')
        elif r < 0.43:
            out.append(f'<span class="{cls[3]}">{junk}</span>')  # transparent and no width
        elif r < 0.55:
            out.append(rng.choice(ZERO_WIDTH))
    return "".join(out)


def layout_anticopy(q, n, rng, cls):
    stem = f'<span class="stem">{anticopy_text(q["stem"], rng, cls)}</span>'
    head = f'<div class="title">{n}.{rng.choice(["", " "])}{stem}'
    if rng.random() < 0.5:
        head += f'<span class="sc">（{rng.choice([1, 2])}分）</span>'
    head += "</div>"
    opts = "".join(f'<div class="opt">{LETTERS[i]}. {anticopy_text(o, rng, cls)}</div>'
                   for i, o in enumerate(q["options"]))
    return f'<div class="q" id="q{n}">{head}{opts}</div>'


def layout_quiz(q, n, rng):
    """Unbracketed labels, bare scores, tab-separated options, 判断 as 正确/错误 or 对/错 choices,
    多选 with check boxes."""
    label = q["type"]
    score = f"{rng.choice([1, 2, 3])}分"
    form = rng.choice(["front", "after", "line"])
    if form == "front":
        title = f'{n}、{label}<span class="stem">{esc(q["stem"])}</span> <span class="sc">{score}</span>'
    elif form == "after":
        title = f'{n}、<span class="stem">{esc(q["stem"])}</span> {label}'
    else:
        title = f'<span class="stem">{esc(q["stem"])}</span>'
    parts = [f'<div class="title">{title}</div>']
    if form == "line":
        parts.insert(0, f'<div class="meta">{n}、{label}　<span class="sc">{score}</span></div>')
    opts = q["options"]
    if q["type"] == "判断题":
        words = opts if opts in (["正确", "错误"], ["对", "错"]) else ["正确", "错误"]
        if rng.random() < 0.5:
            parts.append("".join(f'<div class="opt"><input type="radio" name="q{n}"> {w}</div>'
                                 for w in words))
        else:
            parts.append(f'<div class="row">' + " ".join(
                f'<label class="opt"><input type="radio" name="q{n}">{w}</label>' for w in words) + "</div>")
    elif opts:
        kind = "checkbox" if q["type"] == "多选题" else "radio"
        if rng.random() < 0.5:
            parts.append('<div class="tabs">' + "\t".join(
                f'<span class="opt">{LETTERS[i]}{esc(o)}</span>' for i, o in enumerate(opts)) + "</div>")
        else:
            parts.append("".join(
                f'<div class="opt"><input type="{kind}" name="q{n}"> {LETTERS[i]}、{esc(o)}</div>'
                for i, o in enumerate(opts)))
    return f'<div class="q" id="q{n}">{"".join(parts)}</div>'


CSS = """
body { margin: 16px 24px; font-family: "%(font)s"; font-size: %(size)spx; color: #222;
       background: #fff; width: %(width)spx; line-height: 1.6; }
h1 { font-size: 1.3em; } h2 { font-size: 1.05em; color: #555; }
.q { margin: 14px 0 22px; }
.opts { list-style: none; padding-left: 1.2em; margin: 4px 0; }
.opts li { margin: 3px 0; }
table.q { border-collapse: collapse; width: 100%%; }
table.q td { border: 1px solid #ccc; padding: 4px 8px; }
.card { border: 1px solid #dde; border-radius: 8px; padding: 10px 16px; box-shadow: 0 1px 3px #0002; }
.card .head { display: flex; justify-content: space-between; margin-bottom: 4px; }
.badge { color: #1a6fd0; } .score { color: #999; font-size: 0.9em; }
.line .opt { margin-right: 1.5em; }
.tabs { white-space: pre; tab-size: 6; }
.row label { margin-right: 2em; }
.sc { color: #888; }
.%(c0)s { font-size: 0; }
.%(c1)s { display: none; }
.%(c2)s { position: absolute; left: -10000px; top: 0; }
.%(c3)s { color: transparent; font-size: 0.01px; letter-spacing: -1em; }
@media (prefers-color-scheme: dark) {
  body { background: #1e1f22; color: #d4d4d4; }
  h2, .sc, .score { color: #9a9a9a; }
  table.q td { border-color: #444; }
  .card { border-color: #3a3b40; background: #26272b; box-shadow: none; }
  .badge { color: #6aa8f0; }
}
"""

HEADINGS = {"单选题": "单选题", "多选题": "多选题", "判断题": "判断题", "填空题": "填空题"}


def render_page(layout, title, items, rng, font, size, widths=(640, 720, 800, 900)):
    cls = ["c" + "".join(rng.choice("abcdefghkmnpqrstuvwxyz") for _ in range(5)) for _ in range(4)]
    width = rng.choice(widths)
    css = CSS % {"font": font, "size": size, "width": width, "c0": cls[0], "c1": cls[1],
                 "c2": cls[2], "c3": cls[3]}
    body = [f"<h1>{esc(title)}</h1>", f"<h2>一、单项与多项选择（共{len(items)}题，满分100分）</h2>"]
    for n, q in items:
        if layout == "radio":
            body.append(layout_radio(q, n, rng))
        elif layout == "table":
            body.append(layout_table(q, n, rng))
        elif layout == "card":
            body.append(layout_card(q, n, rng))
        elif layout == "inline":
            body.append(layout_inline(q, n, rng))
        elif layout == "anticopy":
            body.append(layout_anticopy(q, n, rng, cls))
        else:
            body.append(layout_quiz(q, n, rng))
    return ('<!DOCTYPE html>\n<html lang="zh-CN"><head><meta charset="utf-8">'
            '<meta name="color-scheme" content="light dark">'
            f"<title>{esc(title)}</title><style>{css}</style></head>\n<body>\n"
            + "\n".join(body) + "\n</body></html>\n")


def fragment(q, rng):
    """Where a user's selection of a piece of the stem starts and ends (character offsets), or
    None for a stem too short to take a piece of. A changed question's piece holds the change."""
    stem = q["stem"]
    if len(loose(stem)) < 14:
        return None
    length = rng.randint(9, min(16, len(stem) - 3))
    lo, hi = 0, len(stem) - length
    if q["kind"] == "changed":
        at = q["changedAt"]
        lo, hi = max(0, at - length + 2), min(hi, at - 1)
        if lo > hi:
            return None
    start = rng.randint(lo, hi)
    return [start, start + length]


def fragment_not_in_bank(q, rng, redraw_rng, lookup_bank):
    """A piece of an absent or changed question that stands in a bank question as the lookup
    compares it would rightly be answered: such a piece is drawn again (with redraw_rng, so that
    rng goes on as before), or none is taken."""
    piece = fragment(q, rng)
    if q["kind"] == "bank":
        return piece
    for _ in range(50):
        if piece is None or not stands_in_bank(q["stem"][piece[0]:piece[1]], lookup_bank):
            return piece
        piece = fragment(q, redraw_rng)
    return None


def place_questions(questions, splits, rng, fresh):
    """{(split, layout): [question index]}: each question in LAYOUTS_PER_QUESTION layouts, spread
    evenly; a fresh part draws them in a shuffled order."""
    placed = {(s, l): [] for s in splits for l in LAYOUTS}
    order = list(range(len(questions)))
    if fresh:
        rng.shuffle(order)
    for j, i in enumerate(order):
        q = questions[i]
        if q["split"] not in splits:
            continue
        first = j % len(LAYOUTS)
        step = rng.choice([1, 2, 3, 4, 5]) if fresh else 3
        for k in range(LAYOUTS_PER_QUESTION):
            placed[(q["split"], LAYOUTS[(first + k * step) % len(LAYOUTS)])].append(i)
    return placed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir", type=pathlib.Path)
    parser.add_argument("--bank-tool", default=str(ROOT / "build/tools/bank/qinglan-bank"))
    parser.add_argument("--seed", type=int, default=20261213)
    parser.add_argument("--demo-bank", type=pathlib.Path,
                        help="another version of resources/bank/questions.csv")
    parser.add_argument("--bank-csv", type=pathlib.Path,
                        help="the bank.csv of an earlier corpus instead of the demo bank")
    parser.add_argument("--fresh", metavar="NAME",
                        help="only a fresh held-out part of this name (absent-NAME.csv)")
    parser.add_argument("--render-seed", type=int, default=20261214,
                        help="the fresh part's pages, pieces and changes")
    parser.add_argument("--option-changes", metavar="NAME",
                        help="only the dev part's bank questions with one option changed, as split NAME")
    parser.add_argument("--new-part", metavar="NAME",
                        help="only a part of questions no earlier part held (bank-NAME.csv, "
                             "absent-NAME.csv), with the current demo bank")
    args = parser.parse_args()
    out = args.outdir
    (out / "pages").mkdir(parents=True, exist_ok=True)
    rng = random.Random(args.seed)

    splits = ("dev", "heldout")
    if args.new_part:
        bank, questions = new_part_questions(args.new_part, args.render_seed, args.demo_bank)
        splits = (args.new_part,)
        rng = random.Random(args.render_seed + 1)
    else:
        bank, questions = build_questions(args.seed, args.bank_csv, args.demo_bank)
    if args.option_changes:
        originals = [q for q in questions if q["kind"] == "bank" and q["split"] == "dev"]
        option_rng = random.Random(args.render_seed)
        option_rng.shuffle(originals)
        questions = option_changed_questions(originals, bank, option_rng, len(originals))
        for q in questions:
            q["split"] = args.option_changes
        splits = (args.option_changes,)
        rng = random.Random(args.render_seed + 1)
    fresh = bool(args.fresh or args.option_changes or args.new_part)
    if args.fresh:
        questions = fresh_questions(questions, bank, args.seed, args.fresh, args.render_seed)
        splits = (args.fresh,)
        rng = random.Random(args.render_seed + 1)
    lookup_bank = [lookup_loose(r["题目内容"]) for r in bank]
    write_bank(bank, out / "bank.csv")
    subprocess.run([args.bank_tool, "build", str(out / "bank.csv"), "-o", str(out / "bank.slg")],
                   check=True)

    # Pages of PER_PAGE questions of one split, so that the held-out part's pages are never
    # opened for the dev part.
    placed = place_questions(questions, splits, rng, fresh)
    elements = []
    page_no = 0
    for (split, layout), indices in placed.items():
        rng.shuffle(indices)
        for p in range(0, len(indices), PER_PAGE):
            chunk = indices[p:p + PER_PAGE]
            page_no += 1
            if fresh:
                font, size = rng.choice(FONTS), rng.choice(SIZES)
            else:
                font, size = FONTS[page_no % len(FONTS)], SIZES[(page_no // 3) % len(SIZES)]
            name = f"{split}-{layout}-{page_no:03d}.html"
            first = rng.randint(1, 40)
            items = [(first + k, questions[i]) for k, i in enumerate(chunk)]
            subject = next((questions[i]["subject"] for i in chunk if questions[i]["subject"]), "")
            title = f"{subject or '专业技术人员继续教育'} 在线考试"
            widths = (600, 680, 760, 860, 960) if fresh else (640, 720, 800, 900)
            (out / "pages" / name).write_text(
                render_page(layout, title, items, rng, font, size, widths), encoding="utf-8")
            for n, q in items:
                eid = f"{name[:-5]}-q{n}"
                piece = None
                if "fragment" in q.get("copies", ["fragment"]):
                    piece = fragment_not_in_bank(q, rng, random.Random(f"{args.seed}:{eid}:piece"),
                                                 lookup_bank)
                e = {"id": eid, "page": name, "element": f"q{n}", "split": split,
                     "layout": layout, "font": font, "size": size, "kind": q["kind"],
                     "type": q["type"], "stem": q["stem"], "options": q["options"],
                     "expect": q["expect"], "group": q["group"], "fragment": piece}
                if q["kind"] == "changed":
                    e["change"] = q["change"]
                    e["original"] = q["original"]
                if "changedOption" in q:
                    e["changedOption"] = q["changedOption"]
                    e["originalOption"] = q["originalOption"]
                for field in ("copies", "photo"):
                    if field in q:
                        e[field] = q[field]
                elements.append(e)
    (out / "elements.json").write_text(json.dumps(elements, ensure_ascii=False, indent=1),
                                       encoding="utf-8")
    counts = {}
    for e in elements:
        key = (e["split"], e["kind"])
        counts[key] = counts.get(key, 0) + 1
    print(f"{len(bank)} bank rows, {len(questions)} questions, {len(elements)} elements, "
          f"{page_no} pages: " + ", ".join(f"{s} {k} {n}" for (s, k), n in sorted(counts.items())))


if __name__ == "__main__":
    sys.exit(main())
