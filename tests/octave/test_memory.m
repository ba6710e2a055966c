function test_memory()
  % A call that runs out of memory says so, naming what could not be allocated: a Tango sequence for
  % the argument, the answer, or the host's array for the result. The address space is capped for
  % this process alone (its soft limit, with prlimit), just above what it holds, and lifted again.
  dev = getenv('VELMORA_TT_NODB');
  velmora(int16(20), dev, 60000);
  cleanup = onCleanup(@() uncap(dev));

  % One text of 2e8 characters: Octave holds it as bytes, the copy sent cannot be made in 100 MB.
  x = repmat('a', 1, 2e8);
  cap(vm_kb() + 100e3);
  r = velmora(int16(4), dev, 'DevVarStringArray', {x});
  uncap();
  check_failed('a string argument too large for the memory left is out of memory', r, {'out of memory'}, ...
               {'Tango::DevVarStringArray allocation failed'});
  clear x

  % An echoed array under caps from half its size to three times: each call gives the array back or
  % fails as out of memory with the allocation named, never anything else, and the gateway goes on.
  n = 1e7;
  x = rand(1, n);
  refused = 0;
  named = true;
  exact = true;
  for k = 0.5:0.25:3
    cap(vm_kb() + k * 8 * n / 1024);
    r = velmora(int16(4), dev, 'DevVarDoubleArray', x);
    uncap();
    s = velmora(int16(1));
    if isempty(s)
      exact = exact && isequal(r, x);
    else
      refused = refused + 1;
      named = named && strcmp(s(1).reason, 'out of memory') && numel(s(1).desc) > 7 && ...
              strcmp(s(1).desc(end-6:end), ' failed') && isequal(r, -1);
      if ~named, fprintf('    at %.2f: %s | %s | %s\n', k, s(1).reason, s(1).desc, s(1).origin); end
    end
  end
  check('large results under a cap: some calls ran out of memory', refused > 0);
  check('each of them said out of memory and named the allocation', named);
  check('the others gave the array back whole', exact);
  r = velmora(int16(4), dev, 'DevVarDoubleArray', [1 2 3]);
  check_equal('the gateway answers after running out of memory', r, [1 2 3]);
end

function kb = vm_kb()
  s = fileread('/proc/self/status');
  t = regexp(s, 'VmSize:\s*(\d+)', 'tokens');
  kb = str2double(t{1}{1});
end

function cap(kb)
  limit(sprintf('%d', round(kb * 1024)));
end

function uncap(dev)
  limit('unlimited');
  if nargin > 0, velmora(int16(20), dev, 3000); end
end

function limit(soft)
  [status, out] = system(sprintf('prlimit --pid %d --as=%s:', getpid(), soft));
  if status ~= 0, error('prlimit: %s', out); end
end
