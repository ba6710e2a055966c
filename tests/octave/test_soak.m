function test_soak()
  % 100,000 mixed calls in this one Octave process, its resident memory taken every 10,000. The same
  % loop with a stand-in for the gateway (a MEX file that only reads its arguments, built beside it)
  % measures what Octave itself keeps. The gateway's own part must not grow (it grew by 80 bytes a
  % call with a cell or struct argument until the gateway fetched an element before any dimension).
  calls = 100000;
  block = 10000;
  tt = getenv('VELMORA_TT_NODB');
  db = getenv('VELMORA_TT_DB');
  addpath(fullfile(getenv('VELMORA_BUILD'), 'tests', 'octave'));
  check('the stand-in MEX file is built', exist('stand_in', 'file') == 3);
  with = run_loop(@velmora, tt, db, calls, block);
  without = run_loop(@stand_in, tt, db, calls, block);
  % The first two blocks settle the allocator's pools and the library's caches.
  grown = (with(end) - with(2)) - (without(end) - without(2));
  fprintf('  resident MB every %d calls, gateway: %s; stand-in: %s\n', block, mat2str(round(with / 1e5) / 10), ...
          mat2str(round(without / 1e5) / 10));
  fprintf('  the gateway''s part grew %.0f bytes over %d calls (%.1f per call)\n', grown, calls - 2 * block, ...
          grown / (calls - 2 * block));
  check(sprintf('the gateway''s memory does not grow over %d calls (%.0f bytes)', calls, grown), grown < 1e6);
  r = velmora(int16(5), tt, 'double_scalar');
  check_ok('the gateway works on after the soak');
end

function rss = run_loop(g, tt, db, calls, block)
  rss = zeros(1, calls / block);
  x = rand(1, 64);
  names = {'double_scalar', 'short_scalar', 'long_scalar'};
  for k = 1:calls
    switch mod(k, 12)
      case 0, r = g(int16(5), tt, 'double_scalar');
      case 1, r = g(int16(6), tt, names);
      case 2, r = g(int16(4), tt, 'DevVarDoubleArray', x);
      case 3, r = g(int16(4), tt, 'DevVarStringArray', {'a', 'bb'});
      case 4, r = g(int16(5), tt, 'no_such_attribute');
      case 5, r = g(int16(1));
      case 6, g(int16(7), tt, 'double_scalar_w', 1.5);
      case 7, r = g(int16(11), tt);
      case 8, r = g(int16(15), tt, {'double_scalar'});
      case 9, r = g(int16(17), tt, 3);
      case 10, r = g(int16(40), db, 'velmora_soak_none');
      case 11, r = g(int16(27), tt);
    end
    if mod(k, block) == 0
      rss(k / block) = resident();
    end
  end
end

function b = resident()
  % Resident set size of this process in bytes.
  fields = sscanf(fileread(sprintf('/proc/%d/statm', getpid())), '%d');
  b = fields(2) * 4096;
end
