function ok = check_failed(name, result, reasons, descs)
  % The last call failed: code -1, default output -1, and the stack's reasons (and, when given, its
  % descriptions) are exactly `reasons` (`descs`), oldest first. A leading '*' entry in `reasons`
  % stands for any number of entries from a lower layer (the Tango library's own).
  s = velmora(int16(1));
  code = velmora(int16(0));
  got = arrayfun(@(e) e.reason, s, 'UniformOutput', false);
  gotd = arrayfun(@(e) e.desc, s, 'UniformOutput', false);
  if nargin < 4, descs = {}; end
  any_prefix = ~isempty(reasons) && strcmp(reasons{1}, '*');
  if any_prefix
    reasons = reasons(2:end);
    k = numel(got) - numel(reasons);
    ok = k >= 1;
    if ok, got = got(k+1:end); gotd = gotd(k+1:end); end
  else
    ok = true;
  end
  ok = ok && isequal(got, reasons);
  if ~isempty(descs), ok = ok && isequal(gotd(end-numel(descs)+1:end), descs); end
  ok = ok && isequal(code, -1);
  if ~isempty(result), ok = ok && isequal(result, -1); end
  if ~ok
    fprintf('  stack was:\n');
    for k = 1:numel(s), fprintf('    %s | %s | %s\n', s(k).reason, s(k).desc, s(k).origin); end
  end
  check(name, ok);
end
