function test_soak()
  % 100,000 mixed calls in this one Octave process, its resident memory taken every 10,000. The same
  % loop with a stand-in for the gateway (a MEX file that only reads its arguments, built beside it)
  % measures what Octave itself keeps. The gateway's own part must not grow (it grew by 80 bytes a
  % call with a cell or struct argument until the gateway fetched an element before any dimension).
  % A quarter of the calls give results large enough to be made as Octave's own values, which the
  % call's clean-up does not free by itself: returned alone (a command's array), inside a struct (an
  % image read, a compound command result) and inside a struct array (a multi-attribute read). One
  % of them not freed keeps its whole array, 64 KB a call or more.
  calls = 100000;
  block = 10000;
  tt = getenv('VELMORA_TT_NODB');
  db = getenv('VELMORA_TT_DB');
  addpath(fullfile(getenv('VELMORA_BUILD'), 'tests', 'octave'));
  check('the stand-in MEX file is built', exist('stand_in', 'file') == 3);
  check('the large results are the size meant', large_results_as_meant(tt));
  with = run_loop(@velmora, tt, db, calls, block);
  without = run_loop(@stand_in, tt, db, calls, block);
  % The first two blocks settle the allocator's pools and the library's caches.
  grown = (with(end) - with(2)) - (without(end) - without(2));
  done = block * numel(with);
  fprintf('  resident MB every %d calls, gateway: %s; stand-in: %s\n', block, mat2str(round(with / 1e5) / 10), ...
          mat2str(round(without / 1e5) / 10));
  fprintf('  the gateway''s part grew %.0f bytes over %d calls (%.1f per call)\n', grown, done - 2 * block, ...
          grown / (done - 2 * block));
  % Resident memory moves by whole pages; 256 KB over 80,000 calls is some 3 bytes a call.
  check(sprintf('the gateway''s memory does not grow over %d calls (%.0f bytes)', done, grown), ...
        done == calls && grown < 256e3);
  r = velmora(int16(5), tt, 'double_scalar');
  check_ok('the gateway works on after the soak');
  peak_of_a_large_result();
end

function peak_of_a_large_result()
  % A command's array result is held twice at most while it is converted (the reply and the array),
  % not three times (with the sequence extracted from the reply). Measured in an Octave of its own,
  % whose high-water mark is reset just before the call: 1e6 doubles, the peak above what the
  % process held before the call (the argument included) in multiples of the data.
  code = ['addpath(getenv("VELMORA_BUILD")); tt = getenv("VELMORA_TT_NODB"); x = rand(1, 1e6);' ...
          'vm = @(k) 1024 * str2double(regexp(fileread("/proc/self/status"), [k ":\\s*(\\d+)"], "tokens", "once"){1});' ...
          'r = velmora(int16(4), tt, "DevVarDoubleArray", x(1:10)); clear r; base = vm("VmRSS");' ...
          'f = fopen("/proc/self/clear_refs", "w"); fputs(f, "5"); fclose(f);' ...
          'r = velmora(int16(4), tt, "DevVarDoubleArray", x); peak = vm("VmHWM") - base;' ...
          'printf("equal %d peak %.0f\n", isequal(r, x), peak);'];
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  [status, out] = system(sprintf('"%s" --no-history --norc --eval ''%s''', octave, code));
  v = sscanf(out, 'equal %d peak %f');
  ok = status == 0 && numel(v) == 2 && v(1) == 1;
  if ok, fprintf('  peak of a 1e6-double command round trip: %.2f times the data\n', v(2) / 8e6); end
  check(sprintf('a large command result is held twice at most while converted (%s)', strtrim(out)), ...
        ok && v(2) < 2.5 * 8e6);
end

function rss = run_loop(g, tt, db, calls, block)
  % A loop whose memory has clearly run away ends early rather than take the machine's memory.
  runaway = 200e6;
  rss = [];
  x = rand(1, 64);
  big = rand(1, 8192);
  compound = struct('dvalue', rand(1, 8192), 'svalue', {{'a', 'bb'}});
  names = {'double_scalar', 'short_scalar', 'long_scalar'};
  images = {'double_image_ro', 'double_scalar'};
  for k = 1:calls
    switch mod(k, 16)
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
      case 12, r = g(int16(4), tt, 'DevVarDoubleArray', big);
      case 13, r = g(int16(5), tt, 'double_image_ro');
      case 14, r = g(int16(4), tt, 'DevVarDoubleStringArray', compound);
      case 15, r = g(int16(6), tt, images);
    end
    if mod(k, block) == 0
      rss(end + 1) = resident();
      if numel(rss) > 2 && rss(end) - rss(2) > runaway, break; end
    end
  end
end

function ok = large_results_as_meant(tt)
  % Each large result is above the size from which the gateway makes Octave's own values (4096).
  a = velmora(int16(4), tt, 'DevVarDoubleArray', rand(1, 8192));
  s = velmora(int16(4), tt, 'DevVarDoubleStringArray', struct('dvalue', rand(1, 8192), 'svalue', {{'a'}}));
  i = velmora(int16(5), tt, 'double_image_ro');
  ok = numel(a) == 8192 && numel(s.dvalue) == 8192 && numel(i.value) >= 4096;
end

function b = resident()
  % Resident set size of this process in bytes.
  fields = sscanf(fileread(sprintf('/proc/%d/statm', getpid())), '%d');
  b = fields(2) * 4096;
end
