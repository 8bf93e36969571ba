# nonblocking.pl: runs a command whose standard output is non-blocking, for
# the tests of what the command writes there.
# usage: perl nonblocking.pl full COUNT_FILE COMMAND [ARG]...
#        perl nonblocking.pl small COMMAND [ARG]...
#        perl nonblocking.pl socket COMMAND [ARG]...
# full: standard output, a pipe, is made non-blocking and filled until a
# write would wait, with line ends; their count goes into COUNT_FILE; then
# the command runs on it.
# small: standard output, a pipe, is made to hold 4 KiB and non-blocking.
# socket: the command's standard output is a non-blocking socket, whose
# bytes are copied to standard output; the command's status is this one's.
# Perl's own failures end it with status 99 and a line on standard error.
use strict;
use warnings;
use Fcntl;
use Socket;

# Linux's fcntl command that sets a pipe's size.
my $F_SETPIPE_SZ = 1031;

sub nonblocking {
    my ($handle) = @_;
    my $flags = fcntl($handle, F_GETFL, 0) or die "nonblocking.pl: F_GETFL: $!\n";
    fcntl($handle, F_SETFL, $flags | O_NONBLOCK) or die "nonblocking.pl: F_SETFL: $!\n";
}

sub run {
    exec { $_[0] } @_ or die "nonblocking.pl: cannot run $_[0]: $!\n";
}

$SIG{__DIE__} = sub { print STDERR $_[0]; exit 99; };
my $mode = shift @ARGV // '';
if ($mode eq 'full') {
    my $count_file = shift @ARGV;
    nonblocking(\*STDOUT);
    my $count = 0;
    while (1) {
        my $written = syswrite(STDOUT, "\n" x 4096);
        last unless defined $written;
        $count += $written;
    }
    $!{EAGAIN} or die "nonblocking.pl: the filling write failed: $!\n";
    open(my $out, '>', $count_file) or die "nonblocking.pl: $count_file: $!\n";
    print $out "$count\n";
    close($out) or die "nonblocking.pl: $count_file: $!\n";
    run(@ARGV);
} elsif ($mode eq 'small') {
    fcntl(STDOUT, $F_SETPIPE_SZ, 4096) or die "nonblocking.pl: F_SETPIPE_SZ: $!\n";
    nonblocking(\*STDOUT);
    run(@ARGV);
} elsif ($mode eq 'socket') {
    socketpair(my $ours, my $theirs, AF_UNIX, SOCK_STREAM, PF_UNSPEC)
        or die "nonblocking.pl: socketpair: $!\n";
    my $child = fork() // die "nonblocking.pl: fork: $!\n";
    if ($child == 0) {
        close($ours);
        open(STDOUT, '>&', $theirs) or die "nonblocking.pl: dup: $!\n";
        close($theirs);
        nonblocking(\*STDOUT);
        run(@ARGV);
    }
    close($theirs);
    while (sysread($ours, my $bytes, 65536)) {
        print $bytes;
    }
    waitpid($child, 0);
    exit($? & 127 ? 128 + ($? & 127) : $? >> 8);
} else {
    die "nonblocking.pl: no mode $mode (full, small or socket)\n";
}
