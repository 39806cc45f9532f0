#!/bin/bash
# Linux half of a Namazu stand-in. A Windows program under Wine can start a Linux program but
# can neither wait for it nor read its pipes, so everything passes through the work folder $1:
#   tool    the tool to run (mknmz, nmzmerge or gcnmz)
#   args    its arguments, NUL-separated, already Linux paths; read into an array, never parsed
#   cwd     the folder to run it in
#   pid     written first: this script's process id, so the stand-in can tell a dead run
#   out     its standard output, code page 932, CR LF line ends
#   err     its standard error, the same, without Perl's known warning line
#   status  its exit code, written last (125 when this script itself failed)
set -u
work=$1
exec </dev/null >>"$work/bridge.err" 2>&1

status=125
finish() {
  printf '%d\n' "$status" >"$work/status.tmp" && mv -f "$work/status.tmp" "$work/status"
}
trap finish EXIT
printf '%d\n' "$$" >"$work/pid.tmp" && mv -f "$work/pid.tmp" "$work/pid"

unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
export LANG=ja_JP.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin

IFS= read -r tool <"$work/tool"
case "$tool" in
  mknmz | nmzmerge | gcnmz) ;;
  *) echo "unknown tool: $tool"; exit ;;
esac
mapfile -d '' -t args <"$work/args"
IFS= read -r -d '' folder <"$work/cwd"
cd "$folder" || exit

# Debian's mknmz 2.0.21 cannot write an index into a folder whose path holds a blank (it stops
# in update_field_index); a Windows mknmz can. Such index folders go to the tool as a link
# without blanks. Only index folders: the paths of indexed files stay as they are. mknmz keeps
# its arguments in NMZ.status and checks them again on --update, so a link stays, named after
# its folder, for the next run.
links=${TMPDIR:-/tmp}/namazu-bridge-links
mkdir -p "$links" || exit
for i in "${!args[@]}"; do
  prefix= index_folder=
  case "$tool" in
    mknmz)
      case "${args[i]}" in
        --update=* | --output-dir=*) prefix=${args[i]%%=*}= index_folder=${args[i]#*=} ;;
        -*) ;;
        *)
          [ "$i" -gt 0 ] && case "${args[i - 1]}" in
            -O | --update | --output-dir) index_folder=${args[i]} ;;
          esac
          ;;
      esac
      ;;
    nmzmerge | gcnmz) [ "${args[i]:0:1}" != - ] && index_folder=${args[i]} ;;
  esac
  if [[ $index_folder =~ [[:space:]] ]]; then
    link=$links/$(printf '%s' "$index_folder" | md5sum | cut -c1-16)
    if [ "$(readlink "$link")" != "$index_folder" ]; then
      ln -sfn "$index_folder" "$link.$$" && mv -fT "$link.$$" "$link" || exit
    fi
    args[i]=$prefix$link
  fi
done

"$tool" "${args[@]}" >"$work/out.raw" 2>"$work/err.raw"
code=$?

# mknmz writes its messages in EUC-JP and file names as the disk's UTF-8 bytes, often on one
# line, so each run of non-ASCII bytes is converted on its own. Debian's Perl 5.36 warns once
# per run about a regex in mp3.pl, and File::MMagic about an sprintf for some files (compressed
# ones among them); a Windows mknmz prints neither.
to_cp932='
use strict;
use warnings;
use Encode ();
my $is_err = shift @ARGV;
sub cp932 {
  my ($bytes) = @_;
  for my $from ("UTF-8", "euc-jp") {
    my $text = eval { Encode::decode($from, $bytes, Encode::FB_CROAK | Encode::LEAVE_SRC) };
    next unless defined $text;
    my $out = eval { Encode::encode("cp932", $text, Encode::FB_CROAK) };
    return $out if defined $out;
  }
  return $bytes;
}
binmode STDIN;
binmode STDOUT;
while (my $line = <STDIN>) {
  next if $is_err && $line =~ m{^Useless use of greediness modifier .* at /usr/share/namazu/filter/mp3\.pl line \d+\.\n?\z};
  next if $is_err && $line =~ m{^Redundant argument in sprintf at /usr/share/perl5/File/MMagic\.pm line \d+(?:, <\w+> line \d+)?\.\n?\z};
  my $eol = $line =~ s/\r?\n\z// ? "\r\n" : "";
  $line =~ s/([\x80-\xff]+)/cp932($1)/ge;
  print $line, $eol;
}
'
perl -e "$to_cp932" 0 <"$work/out.raw" >"$work/out" &&
  perl -e "$to_cp932" 1 <"$work/err.raw" >"$work/err" &&
  status=$code
