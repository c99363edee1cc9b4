// A candidate as the archive lists write one: the name as written, then
// " · " and the e-mail address when there is one.
import { WrittenLines } from "../i18n";

export function CandidateNameAndEmail({ name, email }: { name: string; email: string | null }) {
  return (
    <>
      <WrittenLines text={name} />
      {email && ` · ${email}`}
    </>
  );
}
