"""Writes sprite description files the way every file in assets/sprites/ is laid out: two-blank
indents, one shape (or other flat object) a line, so a change to one picture shows as a few lines
of diff. Used by the generators that make sprite files (tools/build_*.py)."""
import json


def _flat(v):
    if isinstance(v, list):
        return all(not isinstance(x, (dict, list)) for x in v)
    if isinstance(v, dict):
        return not {"shapes", "frames", "base"} & v.keys() and all(
            not isinstance(x, (dict, list)) or (isinstance(x, list) and _flat(x)) for x in v.values())
    return True


def _text(v, depth):
    pad = "  " * depth
    if depth > 0 and _flat(v):
        return json.dumps(v, ensure_ascii=False)
    if isinstance(v, dict):
        fields = [f"{pad}  {json.dumps(k, ensure_ascii=False)}: {_text(x, depth + 1)}" for k, x in v.items()]
        return "{\n" + ",\n".join(fields) + "\n" + pad + "}"
    if not v:
        return "[]"
    return "[\n" + ",\n".join(pad + "  " + _text(x, depth + 1) for x in v) + "\n" + pad + "]"


def sprite_file_text(sprites):
    """The whole file for a list of sprite descriptions; checked to read back as the same data."""
    text = _text(sprites, 0) + "\n"
    if json.loads(text) != sprites:
        raise ValueError("sprite_json: the written text does not read back as the sprites")
    return text
