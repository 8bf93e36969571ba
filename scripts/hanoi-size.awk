# Reads what list_hanoi prints before its Towers of Hanoi run (the list, its
# length and the sorted list; more may follow and is not read) and prints
# the size of the program's whole output as "NODES BYTES KIND":
#   exact     BYTES is the size to the byte;
#   at-least  an address of the lists takes more than 12 hex digits, so the
#             run's cells may be wider than the 14 characters counted here;
#   about     the size is past 2^53 and BYTES is rounded.
# The lists are counted as read. Every display of the run shows every node
# once, in a cell as wide as its list line makes it with the address padded
# to 14 characters; a display of r row lines holds 3r cells, those that show
# no node being 34 bytes of filler, r line ends and a 321-byte footer. How
# many displays the run makes and how many row lines they hold in all
# depends on the number of nodes alone and is counted by following the
# run's recursion, with its sub-runs of equal shape counted once.
# Run with LC_ALL=C, so that lengths count bytes.

function max3(x, y, z)
{
    if (y > x) x = y
    return z > x ? z : x
}

# Counts the displays and row lines of a run of k nodes from a tower of
# a + k nodes to one of b, with c nodes on the spare tower, into
# shows[k, a, b, c] and rows[k, a, b, c]. A run of one node shows the towers
# before its move when its destination is empty and after it when its
# source is; a longer one moves k - 1 nodes to the spare, shows the towers,
# moves the kth, shows them again, and moves the k - 1 nodes on top of it.
function count_run(k, a, b, c,    key, first, second)
{
    key = k SUBSEP a SUBSEP b SUBSEP c
    if (key in shows)
        return
    if (k == 1) {
        shows[key] = (b == 0) + (a == 0)
        rows[key] = (b == 0 ? max3(a + 1, b, c) : 0) + (a == 0 ? max3(a, b + 1, c) : 0)
        return
    }
    count_run(k - 1, a + 1, c, b)
    count_run(k - 1, c, b + 1, a)
    first = (k - 1) SUBSEP (a + 1) SUBSEP c SUBSEP b
    second = (k - 1) SUBSEP c SUBSEP (b + 1) SUBSEP a
    shows[key] = shows[first] + 2 + shows[second]
    rows[key] = rows[first] + max3(a + 1, b, c + k - 1) + max3(a, b + 1, c + k - 1) + rows[second]
}

BEGIN {
    filler = 34
    footer = 321
    wide = 0
}

{ bytes += length($0) + 1 }

# Any address wider than 14 characters in a list line.
/0x/ {
    rest = $0
    while (match(rest, /0x[0-9a-f]+/)) {
        if (RLENGTH > 14)
            wide = 1
        rest = substr(rest, RSTART + RLENGTH)
    }
}

/^Length of linked list is: / { nodes = substr($0, 27) + 0 }

$0 == "Sorted linked list" { sorted = 1; next }

# A node line of the sorted list: "[prev]<-[node]->[next] data: [value] s[tag]";
# its cell is "[node] data: [value] s[tag]|".
sorted && index($0, "] data: [") > 0 {
    cells += 1 + 14 + length(substr($0, index($0, "] data: ["))) + 1
    next
}

# The empty list ends with "No linked list" and no line end.
sorted && $0 == "[(nil)]" {
    bytes += length("No linked list")
    done = 1
    exit
}

sorted && $0 == "-------------" {
    count_run(nodes, 0, 0, 0)
    key = nodes SUBSEP 0 SUBSEP 0 SUBSEP 0
    bytes += shows[key] * (cells - filler * nodes + footer) + rows[key] * (3 * filler + 1)
    done = 1
    exit
}

END {
    if (!done)
        exit 1
    kind = bytes >= 2 ^ 53 ? "about" : wide ? "at-least" : "exact"
    printf "%d %.0f %s\n", nodes, bytes, kind
}
