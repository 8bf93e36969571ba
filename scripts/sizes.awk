# sizes.awk: sizes and counts as the scripts show them, one mode a run,
# chosen and fed by -v variables:
#   mode=text   bytes, kind (exact, at-least or about, as the size of a run
#               is given): "356,012,237 bytes (356 MB)", "at least ...",
#               "about 3.72e+21 bytes (3.72 ZB)", or "712 bytes" under 1 kB;
#   mode=count  count: a whole number with its digits in groups of three,
#               "1,049,598"; any other text as it is;
#   mode=fits   bytes, block, free: prints "yes" when bytes, rounded up to
#               whole blocks of `block` bytes, are at most `free`, "no"
#               otherwise;
#   mode=bar    done, total, start, now (times in seconds), width: the
#               progress line of a write begun at `start`, its bar `width`
#               characters wide.
# The units are decimal: 1 kB is 1000 bytes, 1 MB 1000 kB, and so on.

# The digits of the text `digits` in groups of three: 356,012,237.
function grouped(digits,    out)
{
    out = ""
    while (length(digits) > 3) {
        out = "," substr(digits, length(digits) - 2) out
        digits = substr(digits, 1, length(digits) - 3)
    }
    return digits out
}

# The bytes in the largest unit that leaves at least 1, to three
# significant digits: 83.9 MB, 356 MB, 4.29 TB; under 1 kB, in bytes.
function human(bytes,    units, count, i, value)
{
    count = split("kB MB GB TB PB EB ZB YB", units, " ")
    if (bytes < 1000)
        return sprintf("%.0f B", bytes)
    value = bytes / 1000
    for (i = 1; i < count && value >= 999.5; i++)
        value /= 1000
    if (value >= 99.95)
        return sprintf("%.0f %s", value, units[i])
    if (value >= 9.995)
        return sprintf("%.1f %s", value, units[i])
    return sprintf("%.2f %s", value, units[i])
}

# A time in seconds as m:ss, or h:mm:ss from an hour on.
function clock(seconds,    whole)
{
    whole = int(seconds + 0.5)
    if (whole >= 3600)
        return sprintf("%d:%02d:%02d", int(whole / 3600), int(whole % 3600 / 60), whole % 60)
    return sprintf("%d:%02d", int(whole / 60), whole % 60)
}

function text_mode(    least)
{
    least = kind == "at-least" ? "at least " : ""
    if (kind == "about")
        printf "about %.3g bytes (%s)\n", bytes, human(bytes)
    else if (bytes < 1000)
        printf "%s%.0f bytes\n", least, bytes
    else
        printf "%s%s bytes (%s)\n", least, grouped(sprintf("%.0f", bytes)), human(bytes)
}

# The count is taken as text, so that no digit is lost to a floating point
# number past 2^53.
function count_mode()
{
    print count ~ /^[0-9]+$/ ? grouped(count) : count
}

function fits_mode(    blocks)
{
    blocks = int(bytes / block)
    if (blocks * block < bytes)
        blocks++
    print blocks * block <= free + 0 ? "yes" : "no"
}

function bar_mode(    fraction, filled, bar, i, line, rate)
{
    fraction = total > 0 ? done / total : 1
    if (fraction > 1)
        fraction = 1
    filled = int(fraction * width)
    bar = ""
    for (i = 0; i < width; i++)
        bar = bar (i < filled ? "#" : "-")
    line = sprintf("[%s] %3d%% %s of %s", bar, int(fraction * 100), human(done), human(total))
    if (now > start && done > 0) {
        rate = done / (now - start)
        line = line sprintf("  %s/s  %s left", human(rate), clock((total - done) / rate))
    }
    print line
}

BEGIN {
    if (mode == "text")
        text_mode()
    else if (mode == "count")
        count_mode()
    else if (mode == "fits")
        fits_mode()
    else if (mode == "bar")
        bar_mode()
    else {
        print "sizes.awk: no mode " mode > "/dev/stderr"
        exit 2
    }
}
