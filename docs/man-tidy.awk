# scdoc writes a .P before and after each heading and before each .RE; mandoc
# warns about the ones that start no paragraph. Drop those, and move a .P
# that closes an indented block to after its .RE, where it still separates.
# The version, given as -v version=..., takes the place of @PROJECT_VERSION@.
{ gsub(/@PROJECT_VERSION@/, version) }
$0 == ".P" { if (!after_heading) pending = 1; next }
$0 == ".RE" { print; next }
{
  if (pending && $0 !~ /^\.SH /) print ".P"
  pending = 0
  print
  after_heading = ($0 ~ /^\.(SH|TH) /)
}
